#pragma once

// Registers the forms of the special-waste communication: the cards with the form
// switch, the module forms in the table of docked forms by their module code.
void registerRifForms();
