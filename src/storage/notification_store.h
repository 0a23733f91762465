// Notifications: de-duplicated inserts, their closing, and the message list
// and recommendations that decide whether and how one is raised.
#pragma once

#include <string>

class NotificationStore {
public:
    // Gives every active notification of the key the new status. `date` is
    // not used; an empty alias matches notifications stored without one.
    virtual void setNotificationStatus(std::string code, long source, std::string date, int status, int gateway_id,
                                       int type_message, std::string organization_alias, int channel_id,
                                       int control_point_id) = 0;
    // Stores a notification unless an equal one exists within a day before
    // `date` (the rules depend on code and message type). 0 and the empty
    // text are stored as NULL.
    virtual void notificationSave(std::string code, long source, std::string date, int status, int gateway_id,
                                  std::string additional_info, int type_message, std::string organization_alias,
                                  int recommendation_id, int channel_id, int control_point_id, bool diagnostic_mode,
                                  int visualization_id) = 0;
    // notificationSave for the service's own codes: only when the code is
    // shown, with the code's recommendation.
    virtual void notificationSystemSave(std::string code, long source, std::string date, int status, int gateway_id,
                                        std::string additional_info, int type_message, std::string organization_alias,
                                        int channel_id, int control_point_id) = 0;
    // Whether LIST_OF_MESSAGES shows the code.
    virtual bool isMessageActive(std::string code) = 0;
    // Whether the recommendation is enabled for the message type (0: any).
    virtual bool isRecommendationActive(int id, int type_message) = 0;
    // Id of the code's enabled recommendation for the message type; 0 for none.
    virtual int getRecommendationCode(std::string code, int type_message) = 0;

protected:
    ~NotificationStore() = default;
};
