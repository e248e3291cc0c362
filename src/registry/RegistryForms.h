#pragma once

// Registers the forms of the firm registry, registry section and pick lists in the
// form table.
void registerRegistryForms();
