#pragma once

// Registers the special-waste communication's forms: the module forms in the
// table of docked forms by their module code.
void registerRifForms();
