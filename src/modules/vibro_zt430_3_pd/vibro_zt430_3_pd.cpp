#include "modules/vibro_zt430_3_pd/vibro_zt430_3_pd.h"

#include "modules/vibro_common/axis_spine.h"

namespace vibro_zt430_3_pd_ns {

void vibro_zt430_3_pd(const coder::array<double, 2>& x, const coder::array<double, 2>& y,
                      const coder::array<double, 2>& z, double N, double fd, double p, const struct0_T* bearing,
                      double FS, const double* limits, std::uint32_t CONFIG, d_table* table, struct2_T* bearing_result,
                      double* FRM, struct3_T* AFRM_X, struct3_T* AFRM_Y, struct3_T* AFRM_Z, struct4_T* IMBALANCE,
                      std::uint32_t defect_status[20], std::uint32_t* module_fault, std::uint32_t* module_status_bits) {
    using namespace vibro_common;
    const AxisPacket<3> packet =
        axis_packet<3>({&x, &y, &z}, N, fd, p, *bearing, AxisSensor::iis3dwb, {FS, FS, FS}, limits, CONFIG);
    evaluate_axes(packet, AxisOutputs<3>{table,
                                         bearing_result,
                                         FRM,
                                         {AFRM_X, AFRM_Y, AFRM_Z},
                                         {&IMBALANCE->X, &IMBALANCE->Y, &IMBALANCE->Z},
                                         defect_status,
                                         module_fault,
                                         module_status_bits});
}

void vibro_zt430_3_pd_initialize() {}
void vibro_zt430_3_pd_terminate() {}

}  // namespace vibro_zt430_3_pd_ns
