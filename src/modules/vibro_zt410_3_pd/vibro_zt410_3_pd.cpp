#include "modules/vibro_zt410_3_pd/vibro_zt410_3_pd.h"

#include "modules/vibro_common/option_word.h"
#include "modules/vibro_common/zt410_core.h"

namespace vibro_zt410_3_pd_ns {

std::string_view config_function(std::uint32_t CONFIG) { return vibro_common::bearing_method_text(CONFIG); }

void vibro_zt410_3_pd(const coder::array<double, 2>& magnet_x, const coder::array<double, 2>&,
                      const coder::array<double, 2>&, coder::array<double, 2>& x, coder::array<double, 2>& y,
                      coder::array<double, 2>& z, double Lv, double fv, double Lm, double fm, double POWER, double P2,
                      const struct0_T* bearing, double FS, std::uint32_t CONFIG, d_table* table,
                      struct2_T* bearing_result, double* FREAL, double* Amp_Freal, double* FRM, double* SAD,
                      double* SPEED, struct3_T* AFRM_X, struct3_T* AFRM_Y, struct3_T* AFRM_Z, struct4_T* IMBALANCE,
                      double side_lines_1[4], double side_lines_2[4], std::uint32_t* module_fault,
                      std::uint32_t* module_status_bits) {
    using namespace vibro_common;
    coder::array<double, 2> magnet = magnet_x;  // the caller's row stays as it is
    const Zt410Packet packet =
        zt410_packet(Zt410Model::iis3dwb, &magnet, {&x, &y, &z}, Lv, fv, Lm, fm, 1.0, {FS, FS, FS}, POWER, P2,
                     {bearing->d, bearing->D, bearing->phi, bearing->n}, CONFIG);
    evaluate_zt410(packet, Zt410Outputs{table,
                                        bearing_result,
                                        FREAL,
                                        Amp_Freal,
                                        FRM,
                                        SAD,
                                        SPEED,
                                        {AFRM_X, AFRM_Y, AFRM_Z},
                                        {&IMBALANCE->X, &IMBALANCE->Y, &IMBALANCE->Z},
                                        side_lines_1,
                                        side_lines_2,
                                        module_fault,
                                        module_status_bits});
}

void vibro_zt410_3_pd_initialize() {}
void vibro_zt410_3_pd_terminate() {}

}  // namespace vibro_zt410_3_pd_ns
