// The new association's dialogs are the frame's modal dialogs.
#pragma once

#include "ui/framework/html_dialog.h"

namespace corvane::ui {
using CNewAssnDialog = CHtmlDialog;
}
