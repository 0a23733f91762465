#include "modules/vibro_zt410_2_pd/vibro_zt410_2_pd.h"

#include "modules/vibro_common/zt410_core.h"

void vibro_zt410_2_pd(coder::array<double, 2>& magnet, coder::array<double, 2>& x, coder::array<double, 2>& y,
                      coder::array<double, 2>& z, double Lv, double Lm, const struct0_T* g_del, double ku, double POWER,
                      double P2, const struct1_T* bearing, std::uint32_t CONFIG, vibro_zt410_2_pd_ns::d_table* table,
                      struct3_T* bearing_result, double* FREAL, double* Amp_Freal, double* FRM, double* SAD,
                      double* SPEED, struct4_T* AFRM_X, struct4_T* AFRM_Y, struct4_T* AFRM_Z, struct0_T* IMBALANCE,
                      double side_lines_1[4], double side_lines_2[4], std::uint32_t* module_fault,
                      std::uint32_t* module_status_bits) {
    using namespace vibro_common;
    const Zt410Packet packet = zt410_packet(Zt410Model::lis344, &magnet, {&x, &y, &z}, Lv, 2000.0, Lm, 500.0, ku,
                                            {g_del->X, g_del->Y, g_del->Z}, POWER, P2,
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

void vibro_zt410_2_pd_initialize() {}
void vibro_zt410_2_pd_terminate() {}
