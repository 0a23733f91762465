// The states the service keeps in the equipment model's own rows: control
// point and equipment statuses with the status history, the equipment's
// running mode, a module's hardware status bits and the connection states
// of modules, gateways and organizations.
#pragma once

#include <string>

class StatusStore {
public:
    // Stored status of a control point; unchanged when NULL or missing.
    virtual void readStatusElement(int control_point_id, float& status) = 0;
    virtual void writeStatusControlPoint(float status, float status_max, int control_point_id, std::string date) = 0;
    virtual void writeStatusAggregate(float status, float status_max, int aggregate_id, std::string date) = 0;
    // History row of an equipment status, one per aggregate and time.
    virtual void writeStatusStatusAggregate(float status, int aggregate_id, std::string date) = 0;
    virtual void writeAggregateMode(int aggregate_id, int mode) = 0;
    // Sets bit `bit` (0..31) of the module's hardware status.
    virtual void setHardwareStatusModule(long source, unsigned int bit) = 0;
    // `table` is "MODULE" or "GATEWAY".
    virtual void setConnectionStatus(std::string table, int id, int status) = 0;
    virtual void setConnectionStatusOrganization(std::string organization_alias, int status) = 0;

protected:
    ~StatusStore() = default;
};
