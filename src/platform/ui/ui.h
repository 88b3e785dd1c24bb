#pragma once

// The whole interface toolkit.
#include "platform/ui/button.h"
#include "platform/ui/containers.h"
#include "platform/ui/control.h"
#include "platform/ui/gui.h"
#include "platform/ui/image_texture.h"
#include "platform/ui/label.h"
#include "platform/ui/line_edit.h"
#include "platform/ui/lists.h"
#include "platform/ui/painter.h"
#include "platform/ui/picture.h"
#include "platform/ui/range.h"
#include "platform/ui/viewport.h"
#include "platform/ui/shader_material.h"
#include "platform/ui/style_box.h"
#include "platform/ui/theme.h"
