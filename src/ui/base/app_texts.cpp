/*
 * Font family names for the Song face, returned as a new list in fixed order.
 */
#include "ui/base/app_texts.h"

#include <QStringList>

namespace rebound {

QStringList SongFamilies()
{
    return {QStringLiteral("AR PL UMing CN"), QStringLiteral("AR PL UMing TW"), QStringLiteral("SimSun"),
            QStringLiteral("NSimSun"), QStringLiteral("WenQuanYi Zen Hei")};
}

} // namespace rebound
