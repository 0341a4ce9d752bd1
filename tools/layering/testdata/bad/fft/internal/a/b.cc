// Fixture of the layering check: a relative include leaves the area.
#include "../../../tovrak/x.h"
