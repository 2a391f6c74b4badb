/*
 * Fixes the numbering of a record's composition values and the access rules of the record list.
 * The table names gives a value its slot in clsProds::composition, and listFields says which value
 * a position of a recipe row's list feeds. index() turns a name into a slot, and the constants
 * from Bel to Hol keep a few slots found that way at program start; clsProds::SV() depends on one
 * of them. The list keeps its records in one vector and turns positions counted from 1 into
 * offsets, refusing a position outside the list before the vector is touched.
 */
#include "core/records.h"

#include "platform/error.h"

namespace darvela {

namespace hs {

// The place of an entry is its position in the list, counted from 0, so an entry dropped or
// inserted shifts the meaning of all later ones; one too few still compiles and leaves nullptr at
// the end. Six values stand here twice: BelG at 2 and 40, BelR at 3 and 41, GirG at 5 and 45, GirR
// at 6 and 46, AO at 10 and 51, AM at 11 and 50. The 98 positions less 8 empty ones, En and the 6
// repeats leave 83 names, exactly those of the table below. Test an entry for nullptr before
// making a string of it.
const std::array<const char16_t*, ListPositions> listFields = {u"SV",
                                                               u"Bel",
                                                               u"BelG",
                                                               u"BelR",
                                                               u"Gir",
                                                               u"GirG",
                                                               u"GirR",
                                                               u"MD",
                                                               u"Kr",
                                                               u"Kl",
                                                               u"AO",
                                                               u"AM",
                                                               u"cGir",
                                                               u"CUg",
                                                               u"UG_SV",
                                                               u"Gir_SV",
                                                               nullptr,
                                                               nullptr,
                                                               nullptr,
                                                               nullptr,
                                                               nullptr,
                                                               nullptr,
                                                               nullptr,
                                                               nullptr,
                                                               u"Org",
                                                               u"Zola",
                                                               u"Na",
                                                               u"k",
                                                               u"Ca",
                                                               u"Mg",
                                                               u"P",
                                                               u"Fe",
                                                               u"a",
                                                               u"b",
                                                               u"B1",
                                                               u"B2",
                                                               u"PP",
                                                               u"c",
                                                               u"En",
                                                               u"Voda",
                                                               u"BelG",
                                                               u"BelR",
                                                               u"NGK",
                                                               u"PNGK",
                                                               u"Hol",
                                                               u"GirG",
                                                               u"GirR",
                                                               u"RE",
                                                               u"TE",
                                                               u"NE",
                                                               u"AM",
                                                               u"AO",
                                                               u"валин",
                                                               u"изолейцин",
                                                               u"лейцин",
                                                               u"лизин",
                                                               u"метионин",
                                                               u"треонин",
                                                               u"триптофан",
                                                               u"фенилаланин",
                                                               u"аланин",
                                                               u"аргинин",
                                                               u"аспарагиновая",
                                                               u"гистидин",
                                                               u"глицин",
                                                               u"глутаминовая",
                                                               u"оксипролин",
                                                               u"пролин",
                                                               u"серин",
                                                               u"тирозин",
                                                               u"цистин",
                                                               u"масляная",
                                                               u"капроновая",
                                                               u"каприловая",
                                                               u"каприновая",
                                                               u"лауриновая",
                                                               u"миристиновая",
                                                               u"пентадекановая",
                                                               u"пальмитиновая",
                                                               u"маргариновая",
                                                               u"стеариновая",
                                                               u"арахиновая",
                                                               u"бегеновая",
                                                               u"лигноцериновая",
                                                               u"миристолеиновая",
                                                               u"пальмитолеиновая",
                                                               u"олеиновая",
                                                               u"гадолеиновая",
                                                               u"эруковая",
                                                               u"линолевая",
                                                               u"линоленовая",
                                                               u"арахидоновая",
                                                               u"MGK",
                                                               u"РПВ",
                                                               u"НПВ",
                                                               u"Аденин",
                                                               u"Гуанин",
                                                               u"PH"};

// The place of a name is its slot in composition: PH is 0, SV is 81, Voda is 82. Moving an entry
// renumbers the slots for all records at once, so code should reach a slot through index() or the
// constants below and not through a literal number. A new value needs hs::Count raised with it:
// more names than Count do not compile, while fewer leave null pointers at the end. The spelling
// must match listFields to the letter, or a list position would name a value that index() cannot
// find.
const std::array<const char16_t*, Count> names = {u"PH",
                                                  u"РПВ",
                                                  u"НПВ",
                                                  u"Аденин",
                                                  u"Гуанин",
                                                  u"валин",
                                                  u"изолейцин",
                                                  u"лейцин",
                                                  u"лизин",
                                                  u"метионин",
                                                  u"треонин",
                                                  u"триптофан",
                                                  u"фенилаланин",
                                                  u"аланин",
                                                  u"аргинин",
                                                  u"аспарагиновая",
                                                  u"гистидин",
                                                  u"глицин",
                                                  u"глутаминовая",
                                                  u"оксипролин",
                                                  u"пролин",
                                                  u"серин",
                                                  u"тирозин",
                                                  u"цистин",
                                                  u"масляная",
                                                  u"капроновая",
                                                  u"каприловая",
                                                  u"каприновая",
                                                  u"лауриновая",
                                                  u"миристиновая",
                                                  u"пентадекановая",
                                                  u"пальмитиновая",
                                                  u"маргариновая",
                                                  u"стеариновая",
                                                  u"арахиновая",
                                                  u"бегеновая",
                                                  u"лигноцериновая",
                                                  u"миристолеиновая",
                                                  u"пальмитолеиновая",
                                                  u"олеиновая",
                                                  u"гадолеиновая",
                                                  u"эруковая",
                                                  u"линолевая",
                                                  u"линоленовая",
                                                  u"арахидоновая",
                                                  u"c",
                                                  u"RE",
                                                  u"TE",
                                                  u"NE",
                                                  u"PP",
                                                  u"B2",
                                                  u"B1",
                                                  u"b",
                                                  u"a",
                                                  u"Fe",
                                                  u"P",
                                                  u"Mg",
                                                  u"Ca",
                                                  u"k",
                                                  u"Na",
                                                  u"Zola",
                                                  u"Org",
                                                  u"AO",
                                                  u"AM",
                                                  u"cGir",
                                                  u"CUg",
                                                  u"UG_SV",
                                                  u"Gir_SV",
                                                  u"NGK",
                                                  u"PNGK",
                                                  u"MGK",
                                                  u"Hol",
                                                  u"Kl",
                                                  u"Kr",
                                                  u"MD",
                                                  u"GirR",
                                                  u"GirG",
                                                  u"Gir",
                                                  u"BelR",
                                                  u"BelG",
                                                  u"Bel",
                                                  u"SV",
                                                  u"Voda"};

// A linear search by exact, case-sensitive comparison: "SV" gives 81, "sv" gives -1. "En" gives -1
// too, since that value is a member of the record and has no slot. Each step builds a QString from
// the table, up to 83 for one call, so a loop over many rows does better to look a name up once
// and keep the slot.
int index(const QString& name) {
    for (int i = 0; i < Count; ++i)
        if (name == QString::fromUtf16(names[size_t(i)]))
            return i;
    // Callers must test for -1 or go through clsProds::value(), whose at() throws
    // std::out_of_range: converted to size_t, -1 lies far beyond slot 82. Plain indexing of
    // composition has no such check.
    return -1;
}

// These are computed while the program starts. The table above holds only addresses of literals,
// so it is filled before index() first runs. The initializer of a static object in another source
// file may run earlier than these lines and would then read 0, which is the slot of PH; use the
// constants only from code that runs after start-up. With the present table Bel is 80, Gir 77, MD
// 74, Kr 73, SV 81, AM 63 and Hol 71.
const int Bel = index(QStringLiteral("Bel"));
const int Gir = index(QStringLiteral("Gir"));
const int MD = index(QStringLiteral("MD"));
const int Kr = index(QStringLiteral("Kr"));
// clsProds::SV() indexes composition with this value unchecked, so the name "SV" must stay in the
// table: a -1 here would make it read and write outside the array.
const int SV = index(QStringLiteral("SV"));
const int AM = index(QStringLiteral("AM"));
const int Hol = index(QStringLiteral("Hol"));

} // namespace hs

namespace {
// Returns the error instead of throwing it, so that the throw stands in the method that found the
// bad position. The text gives the position asked for and the length of the list: Item(4) on three
// records reports "4 из 3", and on an empty list even position 1 is refused, as "1 из 0".
Error badPosition(int position, int count) {
    return Error(errc::IndexOutOfRange,
                 QStringLiteral("Индекс вне диапазона: %1 из %2").arg(position).arg(count));
}
} // namespace

// Appends a record with its default values, numbers at 0 and texts empty, for the caller to fill
// through the reference; its position is the new Count(). The reference holds only until the list
// changes: the next Add() may move all records to new memory, so finish one record before adding
// another, or fetch it again with Item().
clsProds& colBludo::Add() {
    return lines_.emplace_back();
}

// Gives access to the record itself, so changes through the reference stay in the list. Like the
// one from Add(), the reference must not be kept across an Add() or Remove().
clsProds& colBludo::Item(int position) {
    // The test comes before the conversion to size_t, where position 0 would turn from -1 into a
    // huge offset. The vector's own indexing checks nothing.
    if (position < 1 || position > Count())
        throw badPosition(position, Count());
    return lines_[size_t(position - 1)];
}

// The same lookup for a list that may only be read; it keeps the same bounds and reports the same
// error, so a caller need not care which of the two it gets.
const clsProds& colBludo::Item(int position) const {
    if (position < 1 || position > Count())
        throw badPosition(position, Count());
    return lines_[size_t(position - 1)];
}

// Later records move down by one: after Remove(2) on four records, the former third is at position
// 2 and Count() is 3. A loop that removes several records by position should therefore run from
// the last to the first, or it skips the record that moved into the gap. A range-for over the list
// must not call this, since erasing invalidates its iterators.
void colBludo::Remove(int position) {
    if (position < 1 || position > Count())
        throw badPosition(position, Count());
    // Position 1 is offset 0. The check above also keeps end() from reaching erase(), which needs
    // an existing element.
    lines_.erase(lines_.begin() + (position - 1));
}

} // namespace darvela
