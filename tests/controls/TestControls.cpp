/*
 * Registers EditControl with the control factory, so form definitions can name it as a kind.
 */
#include "TestControls.h"

#include "controls/form/ControlFactory.h"

QUV_REGISTER_CONTROL(EditControl)
