// On-screen controls, buttons and cameras.
#include "tests/vehicle/vehicle_fixture.h"
