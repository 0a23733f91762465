#include "adapters/module_settings.h"

#include "adapters/adapter_frame.h"
#include "pipeline/DataParsing.h"

namespace adapters {

double module_setting(const DataParsing& parsing, const std::string& key) {
    return parsing.setting({key, SettingChannel::packet(), SettingTest::zero(), 0, kPacketSettings | kModuleParams});
}

}  // namespace adapters
