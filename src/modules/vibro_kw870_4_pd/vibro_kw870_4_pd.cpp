#include "modules/vibro_kw870_4_pd/vibro_kw870_4_pd.h"

#include "modules/vibro_common/axis_spine.h"

namespace vibro_kw870_4_pd_ns {

void vibro_kw870_4_pd(const coder::array<double, 2>& x, const coder::array<double, 2>& y,
                      const coder::array<double, 2>& z, double N, double fd, double p, double d, double D, double phi,
                      double n, const double* limits, std::uint32_t CONFIG, d_table* table, struct1_T* bearing_result,
                      double* FRM, struct2_T* AFRM_X, struct2_T* AFRM_Y, struct2_T* AFRM_Z, struct3_T* IMBALANCE,
                      std::uint32_t defect_status[20], std::uint32_t* module_fault, std::uint32_t* module_status_bits) {
    using namespace vibro_common;
    const AxisPacket<3> packet =
        axis_packet<3>({&x, &y, &z}, N, fd, p, {d, D, phi, n}, AxisSensor::kw87x, {1.0, 1.0, 1.0}, limits, CONFIG);
    evaluate_axes(packet, AxisOutputs<3>{table,
                                         bearing_result,
                                         FRM,
                                         {AFRM_X, AFRM_Y, AFRM_Z},
                                         {&IMBALANCE->X, &IMBALANCE->Y, &IMBALANCE->Z},
                                         defect_status,
                                         module_fault,
                                         module_status_bits});
}

void vibro_kw870_4_pd_initialize() {}
void vibro_kw870_4_pd_terminate() {}

}  // namespace vibro_kw870_4_pd_ns
