// The service's only window on the stored plant data: every statement the
// service sends is a named operation of one of these interfaces, each
// serving one kind of consumer, so that a stage can be handed just the part
// it uses. Outside a unit of work each operation runs its statement in a
// short transaction of its own; inside one, everything belongs to the
// unit's transaction. The operations let the database client's exceptions
// (pqxx::broken_connection for a lost connection, pqxx::sql_error for a
// rejected statement, pqxx::transaction_rollback for a serialization
// failure or a deadlock) reach the caller, unless their description says
// otherwise; a statement pipelined in a unit of work (open_unit.h)
// raises the same types for the same failures.
//
// Conventions of every writer: values travel as the parameters of prepared
// statements, never in a statement's text; a value that is NaN or infinite
// is stored as NULL; an id of 0 or an empty text stands for "none" where
// the operation says so.
//
// The objects that use storage hold references or pointers they do not own;
// each thread owns one implementation object, and so one connection.
#pragma once

#include "storage/equipment_model.h"
#include "storage/instance_store.h"
#include "storage/notification_store.h"
#include "storage/packet_store.h"
#include "storage/result_store.h"
#include "storage/status_store.h"
#include "storage/transactions.h"

class DataBase : public Transactions,
                 public PacketStore,
                 public EquipmentModel,
                 public ResultStore,
                 public NotificationStore,
                 public StatusStore,
                 public InstanceStore {
public:
    DataBase() = default;
    DataBase(const DataBase&) = delete;
    DataBase& operator=(const DataBase&) = delete;

    // Closes the connection (the destructor's job).
    virtual void closeConnect() = 0;
    // Opens a new connection, at once and then after pauses that double up
    // to a longest one until it succeeds, and makes it the object's
    // connection; the statements are prepared on it anew. Called again after a lost connection:
    // until then every operation raises pqxx::broken_connection, so nothing
    // reconnects behind the caller's back.
    virtual void openConnect() = 0;

    virtual ~DataBase() = default;
};
