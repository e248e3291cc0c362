#pragma once

// Registers the forms of the firm registry, registry section and pick lists in the
// form table, and the docked list of cards (80, 81) and waste-code tree (90, 91) in
// the table of docked forms.
void registerRegistryForms();
