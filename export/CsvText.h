#pragma once
// Small text helpers shared by the CSV layouts.
#include <QChar>
#include <QMetaType>
#include <QVariant>

namespace csvtext {

// The cell holds a floating-point number (not a text or an integer).
inline bool isNumber(const QVariant &v)
{
    const int type = v.userType();
    return type == QMetaType::Double || type == QMetaType::Float;
}

} // namespace csvtext
