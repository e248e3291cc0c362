#pragma once

// Registers the vehicle cards AUT, ROT and FRA in the form table.
void registerVfuForms();
