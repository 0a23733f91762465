// Notifications: de-duplicated inserts, their closing, and the message list
// and recommendations that decide whether and how one is raised.
#pragma once

#include <string>

#include "types/notice.h"

// The message codes the service raises of its own accord; the others come
// from the message settings of the visualizations.
namespace message_code {
inline constexpr const char* kModuleLost = "1";
inline constexpr const char* kGatewayLost = "2";
inline constexpr const char* kModuleStateNotZero = "4";
inline constexpr const char* kModuleRestored = "8";
inline constexpr const char* kGatewayRestored = "9";
inline constexpr const char* kResetCountGrew = "11";
inline constexpr const char* kGatewayTimeImplausible = "12";
inline constexpr const char* kReceiptTimeImplausible = "13";
inline constexpr const char* kOrganizationLost = "24";
inline constexpr const char* kOrganizationRestored = "25";
inline constexpr const char* kModuleDataError = "26";
inline constexpr const char* kDuplicateResult = "27";
inline constexpr const char* kTemperatureSensorFault = "28";
inline constexpr const char* kTelemetryError = "29";
inline constexpr const char* kEquipmentStatus = "30";
// 2000 plus the defect code of the defect rules.
inline std::string defect(int code) { return std::to_string(2000 + code); }
}  // namespace message_code

class NotificationStore {
public:
    // Raises one of the service's own codes: only when the message list
    // shows the code, with the code's recommendation for the notice's level.
    virtual void raise(const std::string& code, const Notice& notice) = 0;
    // Raises a code of a visualization's message settings with the
    // recommendation its settings chose (0: none).
    virtual void raise_recommending(const std::string& code, const Notice& notice, int recommendation_id) = 0;
    // Closes (status 1) every active notification of the code with the
    // notice's key: source, gateway, level, organization alias, channel and
    // control point; an empty alias matches notifications stored without one.
    virtual void close(const std::string& code, const Notice& notice) = 0;
    // Whether LIST_OF_MESSAGES shows the code.
    virtual bool isMessageActive(std::string code) = 0;
    // Whether the recommendation is enabled for the message type (0: any).
    virtual bool isRecommendationActive(int id, int type_message) = 0;
    // Id of the code's enabled recommendation for the message type; 0 for none.
    virtual int getRecommendationCode(std::string code, int type_message) = 0;

protected:
    ~NotificationStore() = default;
};
