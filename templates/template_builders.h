#pragma once

// The builder of each catalogue entry, one source file each.

#include "templates/workbook_builder.h"

namespace lumicel::templates {

void buildListaCompra(WorkbookBuilder& workbook);

}  // namespace lumicel::templates
