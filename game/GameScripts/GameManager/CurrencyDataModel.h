#pragma once
// Record of the points backup file. The saved JSON is {"Quantity":n}: keep the field name and
// declaration order, the file format depends on them.
#include <cstdint>

#include "engine/json/JsonRecord.h"

struct CurrencyDataModel {
    std::int32_t Quantity = 0;

    RRS_JSON_FIELDS(CurrencyDataModel, Quantity)

    bool operator==(const CurrencyDataModel&) const = default;
};
