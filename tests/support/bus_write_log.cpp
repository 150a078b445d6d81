/*
 * Records bus writes by chaining in front of whatever observer the board already has. The hook,
 * start and stop share one global record, so there is a single log, and it outlives the stop.
 */
#include "tests/support/bus_write_log.h"

#include "runtime/src/board.h"

namespace {

struct bus_write_log_record {
    std::vector<bus_range> ranges;
    std::vector<bus_write> writes;
    write_observer_function earlier_observer;
};
bus_write_log_record write_log;

void note_bus_write(uint32_t address, uint16_t data, uint16_t lanes)
{
    bool kept = write_log.ranges.empty();
    for (const bus_range& range : write_log.ranges)
        if (address >= range.from && address < range.to)
            kept = true;
    // Pushing once after the loop keeps a write that falls in overlapping ranges from being logged
    // twice.
    if (kept)
        write_log.writes.push_back({address, data, lanes});
    if (write_log.earlier_observer)
        write_log.earlier_observer(address, data, lanes);
}

} // namespace

void start_bus_write_log(std::initializer_list<bus_range> ranges)
{
    write_log.ranges.assign(ranges.begin(), ranges.end());
    write_log.writes.clear();
    // On a restart without a stop the hook is already ours; saving it would make note_bus_write
    // call itself endlessly.
    if (board.write_observer_hook != note_bus_write)
        write_log.earlier_observer = board.write_observer_hook;
    board.write_observer_hook = note_bus_write;
}

void stop_bus_write_log()
{
    // An observer installed later than ours is left in place.
    if (board.write_observer_hook == note_bus_write)
        board.write_observer_hook = write_log.earlier_observer;
}

const std::vector<bus_write>& bus_writes() { return write_log.writes; }

std::vector<bus_write> bus_writes_in(uint32_t from, uint32_t to)
{
    std::vector<bus_write> found;
    for (const bus_write& write : write_log.writes)
        if (write.address >= from && write.address < to)
            found.push_back(write);
    return found;
}

void forget_bus_writes() { write_log.writes.clear(); }
