#pragma once

// Registers the forms of the special-waste communication with the form switch.
void registerRifForms();
