#pragma once

class VerificaReport;

// The registry-section checks, last for each declaration: a declaration must hold a
// card, and the SA-AUT dates must agree with the vehicle and WEEE communications.
void controllaAnagrafica(VerificaReport &report, bool haVfu, bool haRaee);
