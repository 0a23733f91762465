#include "types/notice.h"

Notice notice_of(const DataParsing& packet, int32_t channel, int32_t control_point) {
    Notice n;
    n.source = packet.source;
    n.time = packet.receipt_date;
    n.organization_alias = packet.organization_alias;
    n.channel = channel;
    n.control_point = control_point;
    return n;
}
