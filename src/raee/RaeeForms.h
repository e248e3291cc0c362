#pragma once

// Registers the WEEE cards TRA and CR in the form table.
void registerRaeeForms();
