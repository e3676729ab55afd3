// Everything a form unit of this program uses.
#pragma once

#include "vcl/buttons.h"
#include "vcl/classes.h"
#include "vcl/controls.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/graphics.h"
#include "vcl/inifiles.h"
#include "vcl/shellapi.h"
#include "vcl/sysutils.h"
