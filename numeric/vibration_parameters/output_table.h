// The output table of the vibration modules: per axis an acceleration, a
// velocity and a displacement sub-table of named statistics, joined into one
// top table of three, two or one axes that the module entry hands to its
// adapter. The records have a fixed size and no dynamic storage, so a table
// is built, copied and handed over by value without allocating. The builders
// compute nothing: they copy the values bit for bit and add fixed row names,
// unit texts and constant bookkeeping fields.
#pragma once

#include <cstdint>
#include <string_view>

namespace numeric::coder {

// An empty text, kept only as its size pair (rows, columns) = (1, 0).
struct cell_wrap_3 {
    std::int32_t size[2];
};

using Continuity = std::int32_t;

// The dimension record: always 2 (rows and variables).
struct table_meta_dim {
    double length;
};

// The variable record every table carries: three variables without
// descriptions, units or continuity codes.
struct table_var_names_dim {
    double length;
    cell_wrap_3 descriptions[3];
    cell_wrap_3 units[3];
    Continuity continuity[3];
    std::uint8_t flags[4];
};

// The table's description, an empty text kept as its size pair (1, 0).
struct table_properties {
    std::int32_t size[2];
};

// Acceleration statistics of one axis: nine rows.
struct cell_8 {
    char rowNames[64];  // "mean" "std" … "rms_cf_3", back to back
    double values[9];
    char unitTexts[24];
};
struct table {
    table_meta_dim metaDim;
    table_var_names_dim varNamesDim;
    cell_8 data;
    table_properties tableProperties;
};

// Velocity statistics of one axis: ten rows.
struct cell_11 {
    char rowNames[72];
    double values[10];
    char unitTexts[45];
};
struct b_table {
    table_meta_dim metaDim;
    table_var_names_dim varNamesDim;
    cell_11 data;
    table_properties tableProperties;
};

// Displacement statistics of one axis: five rows.
struct c_table {
    table_meta_dim metaDim;
    table_var_names_dim varNamesDim;
    char f1[4];
    char f2[3];
    char f3[8];
    char f4[8];
    char f5[9];
    double values[5];
    char cell_13[6];
    table_properties tableProperties;
};

// The top table of A axes: 3·A rows, first the acceleration rows of every
// axis, then the velocity rows, then the displacement rows.
template <int A>
struct cell_16 {
    char quantity[3 * A][3];  // "ACC" × A, "VEL" × A, "DSP" × A
    char axis[3 * A];         // "XYZXYZXYZ", "XYXYXY" or "XXX"
    table accTables[A];
    b_table velTables[A];
    c_table dspTables[A];
};
template <int A>
struct d_table_axes {
    static constexpr int axes = A;
    table_meta_dim metaDim;
    table_var_names_dim varNamesDim;
    cell_16<A> data;
    table_properties tableProperties;
};
using d_table_3 = d_table_axes<3>;
using d_table_2 = d_table_axes<2>;
using d_table_1 = d_table_axes<1>;

// The fourth byte of the velocity unit texts that start with "mm/": the
// letter es of code page 1251 in every module but zt410_3, which writes the
// ASCII 's'.
inline constexpr unsigned char velocity_unit_cp1251 = 0xF1;
inline constexpr unsigned char velocity_unit_ascii = 0x73;

void varNamesDim_createLike(table_var_names_dim& v);

// Sub-table builders, one call per axis.
void table_table(const double values[9], table& t);
void b_table_table(const double values[10], unsigned char velocity_unit_byte, b_table& t);
void c_table_table(const double values[5], c_table& t);

// Top-table builders: the axes in the order of the module's axis inputs
// (the first becomes X).
void d_table_table(const table acc[3], const b_table vel[3], const c_table dsp[3], d_table_3& t);
void d_table_table(const table acc[2], const b_table vel[2], const c_table dsp[2], d_table_2& t);
void d_table_table(const table acc[1], const b_table vel[1], const c_table dsp[1], d_table_1& t);

// The row names the readers join into value names, by row position.
std::string_view row_name(const table& t, int row);
std::string_view row_name(const b_table& t, int row);
std::string_view row_name(const c_table& t, int row);

// Number of rows of each sub-table.
inline constexpr int acc_rows = 9;
inline constexpr int vel_rows = 10;
inline constexpr int dsp_rows = 5;

}  // namespace numeric::coder
