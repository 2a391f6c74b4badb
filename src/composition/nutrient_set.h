#pragma once

#include <array>

namespace darvela {

struct clsProds;

namespace composition {

// The nutrient set: the values that the totals sum, scale and fold. Every composition value of
// the record but Hol, which is carried and never summed, and the energy value En besides.
inline constexpr int NutrientCount = 83;

// How scaling by a node's own card line treats a member.
enum class Scaling {
    Percent, // value / 100 * line value: the line holds it as a percentage of what was summed
    SvRule,  // SV, with a rule of its own
    Kept,    // UG_SV and Gir_SV pass unchanged
};

struct NutrientMember {
    const char16_t* name;
    Scaling scaling;
    int column; // position in clsProds::composition; EnergyColumn for En
};

inline constexpr int EnergyColumn = -1;

// The members in the order in which they are summed.
const std::array<NutrientMember, NutrientCount>& nutrientMembers();

double& nutrient(clsProds& record, int k); // k in 0..NutrientCount-1
double nutrient(const clsProds& record, int k);

// into += from, member by member. A sum that is no finite number is an overflow error.
void addNutrients(clsProds& into, const clsProds& from);

// The Percent members of element: element / 100 * line. SV and the kept members are left to
// the caller.
void scaleNutrients(clsProds& element, const clsProds& line);

} // namespace composition
} // namespace darvela
