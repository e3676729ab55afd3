// Behaviour common to every control.
#include "vcl/controls.h"

#include "vcl/forms.h"

void TControl::Click()
{
    if (OnClick) OnClick(this);
}
