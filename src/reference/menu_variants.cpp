#include "reference/menu_variants.h"

#include "core/base_paths.h"
#include "core/context.h"

namespace darvela::reference {

namespace {

QString key(int place) {
    return QStringLiteral("Menu") + QString::number(place);
}

} // namespace

QStringList loadMenuVariants(Context& ctx) {
    ctx.MenuTypeNames = loadMenuTypes(ctx.settings);
    return ctx.MenuTypeNames;
}

bool saveMenuVariants(Context& ctx, const QStringList& names) {
    if (names.size() > MaxMenuVariants)
        return false;
    for (int place = 1; place <= MaxMenuVariants; ++place)
        if (!ctx.settings.Get_Reg(Settings::Calc, key(place), {}).isEmpty())
            ctx.settings.Del_Reg(Settings::Calc, key(place));
    for (int i = 0; i < names.size(); ++i)
        ctx.settings.Save_Reg(Settings::Calc, key(i + 1), names[i]);
    ctx.MenuTypeNames = loadMenuTypes(ctx.settings);
    return true;
}

} // namespace darvela::reference
