/*
 * Keeps two process-wide maps of solver variables, one from id to name and one from name to id.
 * fillFluentNameTables copies the fixed rows into both and has to run before a fixed variable can
 * be found, because the lookups do not call it themselves. Ids from the user base on are not
 * looked up but made: getFluentVariableName passes them to makeUserVariableName, which enters the
 * name in both maps, so that a later search by that name succeeds. The maps have no lock, so
 * callers on several threads must arrange their own order.
 */
#include "FluentVariableTable.h"

#include <map>

namespace {

// One fixed id and name pair. The ids have gaps (70 is followed by 80), so a row's position is not
// its id and the rows are searched through the maps. Ids and names must each stay unique, since a
// repeated one would overwrite the earlier map entry.
struct VariableRow {
    std::int32_t id;
    const char* name;
};

// Fixed solver variables of Fluent data files.
const VariableRow kFixedVariables[] = {
    {0, "NULL"}, {1, "PRESSURE"}, {2, "MOMENTUM"}, {3, "TEMPERATURE"},
    {4, "ENTHALPY"}, {5, "TKE"}, {6, "TED"}, {7, "SPECIES"},
    {8, "G"}, {9, "WSWIRL"}, {10, "DPMS_MASS"}, {11, "DPMS_MOM"},
    {12, "DPMS_ENERGY"}, {13, "DPMS_SPECIES"}, {14, "DVOLUME_DT"}, {15, "BODY_FORCES"},
    {16, "FMEAN"}, {17, "FVAR"}, {18, "MASS_FLUX"}, {19, "WALL_SHEAR"},
    {20, "BOUNDARY_HEAT_FLUX"}, {21, "BOUNDARY_RAD_HEAT_FLUX"}, {22, "OLD_PRESSURE"}, {23, "POLLUT"},
    {24, "DPMS_P1_S"}, {25, "DPMS_P1_AP"}, {26, "WALL_GAS_TEMPERATURE"}, {27, "DPMS_P1_DIFF"},
    {28, "DR_SURF"}, {29, "W_M1"}, {30, "W_M2"}, {31, "DPMS_BURNOUT"},
    {32, "DPMS_CONCENTRATION"}, {33, "PDF_MW"}, {34, "DPMS_WSWIRL"}, {35, "YPLUS"},
    {36, "YPLUS_UTAU"}, {37, "WALL_SHEAR_SWIRL"}, {38, "WALL_T_INNER"}, {39, "POLLUT0"},
    {40, "POLLUT1"}, {41, "WALL_G_INNER"}, {42, "PREMIXC"}, {43, "PREMIXC_T"},
    {44, "PREMIXC_RATE"}, {45, "POLLUT2"}, {46, "POLLUT3"}, {47, "MASS_FLUX_M1"},
    {48, "MASS_FLUX_M2"}, {49, "GRID_FLUX"}, {50, "DO_I"}, {51, "DO_RECON_I"},
    {52, "DO_ENERGY_SOURCE"}, {53, "DO_IRRAD"}, {54, "DO_QMINUS"}, {55, "DO_IRRAD_OLD"},
    {56, "DO_IWX"}, {57, "DO_IWY"}, {58, "DO_IWZ"}, {59, "MACH"},
    {60, "SLIP_U"}, {61, "SLIP_V"}, {62, "SLIP_W"}, {63, "SDR"},
    {64, "SDR_M1"}, {65, "SDR_M2"}, {66, "POLLUT4"}, {67, "GRANULAR_TEMPERATURE"},
    {68, "GRANULAR_TEMPERATURE_M1"}, {69, "GRANULAR_TEMPERATURE_M2"}, {70, "VFLUX"}, {80, "VFLUX_M1"},
    {90, "VFLUX_M2"}, {91, "DO_QNET"}, {92, "DO_QTRANS"}, {93, "DO_QREFL"},
    {94, "DO_QABS"}, {95, "POLLUT5"}, {96, "WALL_DIST"}, {97, "SOLAR_SOURCE"},
    {98, "SOLAR_QREFL"}, {99, "SOLAR_QABS"}, {100, "SOLAR_QTRANS"}, {101, "DENSITY"},
    {102, "MU_LAM"}, {103, "MU_TURB"}, {104, "CP"}, {105, "KTC"},
    {106, "VGS_DTRM"}, {107, "VGF_DTRM"}, {108, "RSTRESS"}, {109, "THREAD_RAD_FLUX"},
    {110, "SPE_Q"}, {111, "X_VELOCITY"}, {112, "Y_VELOCITY"}, {113, "Z_VELOCITY"},
    {114, "WALL_VELOCITY"}, {115, "X_VELOCITY_M1"}, {116, "Y_VELOCITY_M1"}, {117, "Z_VELOCITY_M1"},
    {118, "PHASE_MASS"}, {119, "TKE_M1"}, {120, "TED_M1"}, {121, "POLLUT6"},
    {122, "X_VELOCITY_M2"}, {123, "Y_VELOCITY_M2"}, {124, "Z_VELOCITY_M2"}, {126, "TKE_M2"},
    {127, "TED_M2"}, {128, "RUU"}, {129, "RVV"}, {130, "RWW"},
    {131, "RUV"}, {132, "RVW"}, {133, "RUW"}, {134, "DPMS_EROSION"},
    {135, "DPMS_ACCRETION"}, {136, "FMEAN2"}, {137, "FVAR2"}, {138, "ENTHALPY_M1"},
    {139, "ENTHALPY_M2"}, {140, "FMEAN_M1"}, {141, "FMEAN_M2"}, {142, "FVAR_M1"},
    {143, "FVAR_M2"}, {144, "FMEAN2_M1"}, {145, "FMEAN2_M2"}, {146, "FVAR2_M1"},
    {147, "FVAR2_M2"}, {148, "PREMIXC_M1"}, {149, "PREMIXC_M2"}, {150, "VOF"},
    {151, "VOF_1"}, {152, "VOF_2"}, {153, "VOF_3"}, {154, "VOF_4"},
    {160, "VOF_M1"}, {161, "VOF_1_M1"}, {162, "VOF_2_M1"}, {163, "VOF_3_M1"},
    {164, "VOF_4_M1"}, {170, "VOF_M2"}, {171, "VOF_1_M2"}, {172, "VOF_2_M2"},
    {173, "VOF_3_M2"}, {174, "VOF_4_M2"}, {180, "VOLUME_M2"}, {181, "WALL_GRID_VELOCITY"},
    {182, "POLLUT7"}, {183, "POLLUT8"}, {184, "POLLUT9"}, {185, "POLLUT10"},
    {186, "POLLUT11"}, {187, "POLLUT12"}, {188, "POLLUT13"}, {190, "SV_T_AUX"},
    {191, "SV_T_AP_AUX"}, {192, "TOTAL_PRESSURE"}, {193, "TOTAL_TEMPERATURE"}, {194, "NRBC_DC"},
    {195, "DP_TMFR"}, {400, "PRESSURE_MEAN"}, {401, "PRESSURE_RMS"}, {402, "X_VELOCITY_MEAN"},
    {403, "X_VELOCITY_RMS"}, {404, "Y_VELOCITY_MEAN"}, {405, "Y_VELOCITY_RMS"}, {406, "Z_VELOCITY_MEAN"},
    {407, "Z_VELOCITY_RMS"}, {408, "TEMPERATURE_MEAN"}, {409, "TEMPERATURE_RMS"}, {410, "VOF_MEAN"},
    {411, "VOF_RMS"}, {412, "PRESSURE_M1"}, {413, "PRESSURE_M2"}, {414, "GRANULAR_TEMPERATURE_MEAN"},
    {415, "GRANULAR_TEMPERATURE_RMS"}, {500, "NUT"}, {501, "NUT_M1"}, {502, "NUT_M2"},
    {503, "RUU_M1"}, {504, "RVV_M1"}, {505, "RWW_M1"}, {506, "RUV_M1"},
    {507, "RVW_M1"}, {508, "RUW_M1"}, {509, "RUU_M2"}, {510, "RVV_M2"},
    {511, "RWW_M2"}, {512, "RUV_M2"}, {513, "RVW_M2"}, {514, "RUW_M2"},
    {515, "ENERGY_M1"}, {516, "ENERGY_M2"}, {517, "DENSITY_M1"}, {518, "DENSITY_M2"},
    {519, "DPMS_PDF_1"}, {520, "DPMS_PDF_2"}, {521, "V2"}, {522, "V2_M1"},
    {523, "V2_M2"}, {524, "FEL"}, {525, "FEL_M1"}, {526, "FEL_M2"},
    {527, "LKE"}, {528, "LKE_M1"}, {529, "LKE_M2"}, {530, "SHELL_CELL_T"},
    {531, "SHELL_FACE_T"}, {532, "SHELL_ENERGY_M1"}, {533, "SHELL_ENERGY_M2"}, {540, "DPMS_TKE"},
    {541, "DPMS_D"}, {542, "DPMS_O"}, {543, "DPMS_TKE_RUU"}, {544, "DPMS_TKE_RVV"},
    {545, "DPMS_TKE_RWW"}, {546, "DPMS_TKE_RUV"}, {547, "DPMS_TKE_RVW"}, {548, "DPMS_TKE_RUW"},
    {549, "DPMS_DS_MASS"}, {550, "DPMS_DS_ENERGY"}, {551, "DPMS_DS_TKE"}, {552, "DPMS_DS_D"},
    {553, "DPMS_DS_O"}, {554, "DPMS_DS_TKE_RUU"}, {555, "DPMS_DS_TKE_RVV"}, {556, "DPMS_DS_TKE_RWW"},
    {557, "DPMS_DS_TKE_RUV"}, {558, "DPMS_DS_TKE_RVW"}, {559, "DPMS_DS_TKE_RUW"}, {560, "DPMS_DS_PDF_1"},
    {561, "DPMS_DS_PDF_2"}, {562, "DPMS_DS_EMISS"}, {563, "DPMS_DS_ABS"}, {564, "DPMS_DS_SCAT"},
    {565, "DPMS_DS_BURNOUT"}, {566, "DPMS_DS_MOM"}, {567, "DPMS_DS_WSWIRL"}, {580, "MU_TURB_L"},
    {581, "MU_TURB_S"}, {582, "TKE_TRANS"}, {583, "TKE_TRANS_M1"}, {584, "TKE_TRANS_M2"},
    {585, "MU_TURB_W"}, {600, "DELH"}, {601, "DPMS_MOM_AP"}, {602, "DPMS_WSWIRL_AP"},
    {603, "X_PULL"}, {604, "Y_PULL"}, {605, "Z_PULL"}, {606, "LIQF"},
    {610, "PDFT_QBAR"}, {611, "PDFT_PHI"}, {612, "PDFT_Q_TA"}, {613, "PDFT_SVOL_TA"},
    {614, "PDFT_MASS_TA"}, {615, "PDFT_T4_TA"}, {620, "MICRO_MIX_FVAR1"}, {621, "MICRO_MIX_FVAR2"},
    {622, "MICRO_MIX_FVAR3"}, {623, "MICRO_MIX_FVAR1_M1"}, {624, "MICRO_MIX_FVAR2_M1"}, {625, "MICRO_MIX_FVAR3_M1"},
    {626, "MICRO_MIX_FVAR1_M2"}, {627, "MICRO_MIX_FVAR2_M2"}, {628, "MICRO_MIX_FVAR3_M2"}, {630, "SCAD_LES"},
    {635, "UFLA_Y"}, {636, "UFLA_Y_M1"}, {637, "UFLA_Y_M2"}, {645, "CREV_MASS"},
    {646, "CREV_ENRG"}, {647, "CREV_MOM"}, {660, "IGNITE"}, {661, "IGNITE_M1"},
    {662, "IGNITE_M2"}, {663, "IGNITE_RATE"}, {680, "WALL_SHEAR_MEAN"}, {681, "UV_MEAN"},
    {682, "UW_MEAN"}, {683, "VW_MEAN"}, {684, "UT_MEAN"}, {685, "VT_MEAN"},
    {686, "WT_MEAN"}, {687, "BOUNDARY_HEAT_FLUX_MEAN"}, {8551, "UFLA_TEMP_NUM"}, {8552, "UFLA_DEN"},
    {8553, "ORIGINAL_WALL_VELOCITY"},
};

// The map is a local static, built on the first call, so it is ready even if another file's static
// initialisation asks for it. The returned reference is to the shared map itself, and writes
// through it are seen by later callers.
std::map<std::int32_t, std::string>& idToName() {
    static std::map<std::int32_t, std::string> table;
    return table;
}

// The opposite direction, built in the same way. Code that enters a variable must write to both
// maps, or one lookup would know it and the other would not.
std::map<std::string, std::int32_t>& nameToId() {
    static std::map<std::string, std::int32_t> table;
    return table;
}

}  // namespace

// Plain assignment lets the call be repeated, and nothing is removed, so names of user variables
// entered earlier can still be found.
void fillFluentNameTables() {
    auto& byId = idToName();
    for (const VariableRow& row : kFixedVariables) byId[row.id] = row.name;
    auto& byName = nameToId();
    // The same rows inverted: {3, "TEMPERATURE"} makes the name lead to 3.
    for (const VariableRow& row : kFixedVariables) byName[row.name] = row.id;
}

// The name is not taken apart to find a number: "USER_5" gives -1 until that variable has been
// made, by makeUserVariableName(5) or by asking for the name of id 1005, and gives 1005 from then
// on.
std::int32_t getFluentVariableId(const std::string& name) {
    const auto& byName = nameToId();
    auto it = byName.find(name);
    // Failure is -1 because 0 is a real id, that of the row "NULL".
    return it == byName.end() ? -1 : it->second;
}

// This is not a pure read: asking for id 1005 returns "USER_5" and also enters it in both maps. Id
// 999 is below the base and only searches.
std::string getFluentVariableName(std::int32_t id) {
    // The user range is tested first, so fixed rows above the base are found by name only.
    if (id >= kFluentUserVariableBase) return makeUserVariableName(id - kFluentUserVariableBase);
    const auto& byId = idToName();
    auto it = byId.find(id);
    // An id in a gap of the fixed rows, such as 71, ends here with an empty text, and a search
    // adds no entry.
    return it == byId.end() ? std::string() : it->second;
}

// Takes the number counted from the base, not the id. It should not be negative, because the sum
// would then fall among the fixed ids: -990 would rename id 10.
std::string makeUserVariableName(std::int32_t number) {
    std::string name = "USER_" + std::to_string(number);
    // Making the same variable twice writes the same entries again. Where a fixed row lies above
    // the base, its name in this map is replaced: number 7551 puts "USER_7551" at id 8551, while
    // "UFLA_TEMP_NUM" still leads to 8551 in the other map.
    idToName()[number + kFluentUserVariableBase] = name;
    nameToId()[name] = number + kFluentUserVariableBase;
    return name;
}
