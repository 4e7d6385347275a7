// The whole host object model in one include.
#pragma once

#include "cad/attribute_record.h"
#include "cad/cad_list.h"
#include "cad/cad_system.h"
#include "cad/class_names.h"
#include "cad/extension.h"
#include "cad/geom_operation.h"
#include "cad/geometry.h"
#include "cad/object.h"
#include "cad/solid.h"
#include "cad/solid_modeller.h"
#include "cad/work_plane.h"
