#include "modules/vibro_kw870_2_pd/vibro_kw870_2_pd.h"

#include "modules/vibro_common/axis_spine.h"

namespace vibro_kw_870_2_pd_ns {

void vibro_kw870_2_pd(const coder::array<double, 2>& x, double N, double fd, double p, const struct0_T* bearing,
                      const double* limits, std::uint32_t CONFIG, coder::d_table* table, struct2_T* bearing_result,
                      double* FRM, struct3_T* AFRM, struct4_T* IMBALANCE, std::uint32_t defect_status[20],
                      std::uint32_t* module_fault, std::uint32_t* module_status_bits) {
    using namespace vibro_common;
    const AxisPacket<1> packet = axis_packet<1>({&x}, N, fd, p, {bearing->d, bearing->D, bearing->phi, bearing->n},
                                                AxisSensor::kw87x, {1.0}, limits, CONFIG);
    evaluate_axes(
        packet,
        AxisOutputs<1>{
            table, bearing_result, FRM, {AFRM}, {&IMBALANCE->value}, defect_status, module_fault, module_status_bits});
}

void vibro_kw870_2_pd_initialize() {}
void vibro_kw870_2_pd_terminate() {}

}  // namespace vibro_kw_870_2_pd_ns
