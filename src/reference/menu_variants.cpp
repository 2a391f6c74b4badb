/*
 * Keeps the numbered settings keys and ctx.MenuTypeNames in step: loading and a successful save
 * both end by rebuilding the list from the settings, so memory reflects what is stored.
 */
#include "reference/menu_variants.h"

#include "core/base_paths.h"
#include "core/context.h"
#include "platform/settings_store.h"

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
    // One write for the whole list: a hundred separate atomic writes take a second.
    SettingsStore::Changes changes;
    // With 3 names, places 1 to 3 get their text, and places 4 to 100 are queued without a value
    // only if they hold text, so no tail of a longer list survives.
    for (int place = 1; place <= MaxMenuVariants; ++place) {
        if (place <= names.size())
            changes.emplace_back(key(place), names[place - 1]);
        else if (!ctx.settings.Get_Reg(Settings::Calc, key(place), {}).isEmpty())
            changes.emplace_back(key(place), std::nullopt);
    }
    ctx.settings.store().change(Settings::sectionName(Settings::Calc), changes);
    ctx.MenuTypeNames = loadMenuTypes(ctx.settings);
    return true;
}

} // namespace darvela::reference
