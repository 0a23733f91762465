#include "modules/vibro_kw870_2_pd/vibro_kw870_2_pd.h"

#include "modules/vibro_common/axis_spine.h"

namespace vibro_kw_870_2_pd_ns {

void vibro_kw870_2_pd(const coder::array<double, 2>& x, double N, double fd, double p, const struct0_T* bearing,
                      const double* limits, std::uint32_t CONFIG, double level_gate, double supply_hz,
                      double bearing_method, double rotor_search, double shaft_min_hz, double shaft_max_hz,
                      double zoom_method, coder::d_table* table, struct2_T* bearing_result, double* FRM,
                      struct3_T* AFRM, struct4_T* IMBALANCE, std::uint32_t defect_status[20],
                      std::uint32_t* module_fault, std::uint32_t* module_status_bits) {
    using namespace vibro_common;
    const AxisPacket<1> packet{{&x},
                               N,
                               fd,
                               p,
                               {bearing->d, bearing->D, bearing->phi, bearing->n},
                               AxisSensor::kw87x,
                               {1.0},
                               limits,
                               CONFIG,
                               level_gate,
                               numeric::mains_of(supply_hz),
                               bearing_method,
                               rotor_search,
                               shaft_min_hz,
                               shaft_max_hz,
                               numeric::zoom_method_of(zoom_method)};
    evaluate_axes(
        packet,
        AxisOutputs<1>{
            table, bearing_result, FRM, {AFRM}, {&IMBALANCE->value}, defect_status, module_fault, module_status_bits});
}

void vibro_kw870_2_pd_initialize() {}
void vibro_kw870_2_pd_terminate() {}

}  // namespace vibro_kw_870_2_pd_ns
