// The walkers of the four behaviour tables frame by frame through their
// tables' entries: the ground results under a walking object, column by
// column as the tables print them, and the look-ahead cases.
#include "dustmoor/tests/behaviours/walk_test_support.h"

namespace {

using namespace walk_tests;

// A ground result (-1: no contact) and the cell of every walker of a table;
// `facing` -1 runs the row facing right (0) and left (2), else that facing
// only (the angle 0x40 or 0xC0 for the table by angle).
struct result_row {
    int code;
    int facing;
    std::vector<std::string> cells;
};

// Runs the rows: the mover walking (state 1) with floor ahead, a step going
// on 72 above the look-ahead point, a live player far off on the left, the
// target countdown at 1 and the numbers 0 (player 1) and 0x30 drawn.
// `adds[k]` is false for a walker that never adds the height step, 'u' for
// one that takes it back on result 5.
void run_result_rows(walk_test& t, const std::vector<walker>& walkers, const std::vector<result_row>& rows,
                     const std::string& adds)
{
    for (const result_row& row : rows) {
        std::vector<int> facings = row.facing < 0 ? std::vector<int>{0, 2} : std::vector<int>{row.facing};
        for (int f : facings) {
            for (size_t k = 0; k < walkers.size(); ++k) {
                const walker& w = walkers[k];
                SCOPED_TRACE(std::string(w.name) + " result " + std::to_string(row.code) + " facing " +
                             std::to_string(f));
                bool by_angle = w.entry.by_angle;
                uint8_t facing = by_angle ? 0 : uint8_t(f);
                t.put(w, 1, facing, by_angle && f != 0 ? 0xC0 : 0x40);
                put_record_byte(mover, 0x72, 1);
                t.put_player(0, 100, 300);
                int16_t ahead_x = f != 0 ? int16_t(-ax) : ax;
                script_ground(ahead_x, ay, ground(0));
                script_ground(ahead_x, int16_t(ay + 72), ground(3));
                if (row.code == 10 && w.entry.table == behaviour_01e9fa.table)
                    t.put_floor_object(10, 3);
                else if (row.code >= 0)
                    script_ground(gx, gy, ground(uint8_t(row.code), 3));
                script_randoms({0x00, 0x30});
                t.frame(w);
                expect_outcome(t, row.cells[k], w.mode, facing);
                bool added = row.code >= 0 && adds[k] != '-' && !(adds[k] == 'u' && row.code == 5);
                EXPECT_EQ(t.y(), added ? 103 : 100);
            }
        }
    }
}

// Codes 7 and 9 to 15 but 10, 11, 12: the level walk of every table.
std::vector<result_row> level_rows(const std::vector<std::string>& cells)
{
    std::vector<result_row> rows;
    for (int code : {7, 9, 13, 14, 15})
        rows.push_back({code, -1, cells});
    return rows;
}

std::vector<result_row> beyond_15_rows(size_t walkers)
{
    std::vector<result_row> rows;
    for (int code : {16, 20, 255})
        rows.push_back({code, -1, std::vector<std::string>(walkers, "k")});
    return rows;
}

void append(std::vector<result_row>& rows, const std::vector<result_row>& more)
{
    rows.insert(rows.end(), more.begin(), more.end());
}

TEST_F(walk_test, the_ground_results_of_table_01bdd8)
{
    // start_behaviour_01bdfc, walk_behaviour_01bf10, slope_walk_behaviour_01bfc8, slope_walk_behaviour_01c084
    std::vector<result_row> rows = {
        {-1, -1, {"6", "6", "6", "6"}},
        {0, -1, {"1", "k", "1", "1"}},
        {1, 0, {"2", "2", "k", "2"}},
        {1, 2, {"3", "3", "3", "k"}},
        {2, 0, {"3", "3", "3", "k"}},
        {2, 2, {"2", "2", "k", "2"}},
        {3, -1, {"T", "T", "4", "T"}},
        {5, -1, {"6", "5", "6", "6"}},
    };
    for (int code : {4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        rows.push_back({code, -1, {"1", "k", "1", "1"}});
    append(rows, beyond_15_rows(4));
    run_result_rows(*this, walkers_01bdd8, rows, "-+++");
}

TEST_F(walk_test, the_ground_results_of_table_01cb3c)
{
    // start_behaviour_01cbd8, walk_behaviour_01cd82, walk_behaviour_01cff2,
    // slope_walk_behaviour_01d21c, slope_walk_behaviour_01d366, walk_behaviour_01e0d8
    std::vector<result_row> rows = {
        {-1, -1, {"7", "7", "7", "7", "7", "7"}},
        {0, -1, {"1", "C", "1", "1", "1", "1"}},
        {1, 0, {"3", "3", "3", "C", "3", "3"}},
        {1, 2, {"4", "4", "4", "4", "C", "4"}},
        {2, 0, {"4", "4", "4", "4", "C", "4"}},
        {2, 2, {"3", "3", "3", "C", "3", "3"}},
        {3, -1, {"T", "5", "22", "5", "T", "5"}},
        {4, -1, {"2", "2", "C", "2", "2", "2"}},
        {5, -1, {"7", "7", "7", "7", "7", "7"}},
        {6, -1, {"k", "k", "k", "k", "k", "k"}},
        {8, -1, {"38", "1", "38", "38", "38", "k"}},
        {10, -1, {"1", "1", "1", "1", "1", "1"}},
        {11, -1, {"1", "C", "1", "1", "1", "1"}},
        {12, -1, {"1", "C", "1", "1", "1", "1"}},
    };
    append(rows, level_rows({"1", "1", "1", "1", "1", "1"}));
    append(rows, beyond_15_rows(6));
    run_result_rows(*this, walkers_01cb3c, rows, "++++++");
}

TEST_F(walk_test, the_ground_results_of_table_01e9fa)
{
    // start_behaviour_01ea96, walk_behaviour_01ecee, walk_step_up_behaviour_01ee92,
    // slope_walk_behaviour_01f070, slope_walk_behaviour_01f1b2
    std::vector<result_row> rows = {
        {-1, -1, {"7", "7", "7", "7", "7"}},
        {0, -1, {"1", "C", "1", "1", "1"}},
        {1, 0, {"3", "3", "3", "C", "3"}},
        {1, 2, {"4", "4", "4", "4", "C"}},
        {2, 0, {"4", "4", "4", "4", "C"}},
        {2, 2, {"3", "3", "3", "C", "3"}},
        {3, -1, {"T", "5", "22", "5", "T"}},
        {4, -1, {"2", "2", "C", "2", "2"}},
        {5, -1, {"7", "6", "7", "7", "7"}},
        {6, -1, {"k", "k", "22", "k", "k"}},
        {8, -1, {"38", "1", "38", "38", "38"}},
        {10, -1, {"11", "11", "11", "11", "11"}},
        {11, -1, {"1", "C", "1", "1", "1"}},
        {12, -1, {"1", "C", "1", "1", "1"}},
    };
    append(rows, level_rows({"1", "1", "1", "1", "1"}));
    append(rows, beyond_15_rows(5));
    run_result_rows(*this, walkers_01e9fa, rows, "+++++");
}

TEST_F(walk_test, the_ground_results_of_table_0205e0_by_the_direction)
{
    // start_behaviour_0205f4, walk_behaviour_0206a4, slope_walk_behaviour_020738,
    // slope_walk_behaviour_0207e0; facing 2 stands for the angle 0xC0.
    std::vector<result_row> rows = {
        {-1, -1, {"4", "4", "4", "4"}},
        {1, 0, {"2", "2", "k", "2"}},
        {1, 2, {"3", "3", "3", "k"}},
        {2, 0, {"3", "3", "3", "k"}},
        {2, 2, {"2", "2", "k", "2"}},
        {3, -1, {"4", "4", "4", "4"}},
        {5, -1, {"4", "k", "k", "k"}},
    };
    for (int code : {0, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})
        rows.push_back({code, -1, {"1", "k", "1", "1"}});
    append(rows, beyond_15_rows(4));
    std::vector<walker> walkers(walkers_0205e0.begin(), walkers_0205e0.begin() + 4);
    run_result_rows(*this, walkers, rows, "-uuu");
}

// ---- The look ahead ----

// What the look-ahead point (and the point 72 above it) holds, and the
// outcome with level floor (result 0) under the object, by walker.
struct ahead_row {
    const char* walker_name;
    scripted_ground ahead;
    scripted_ground above;
    std::string outcome; // a cell of expect_outcome, or "ground": on to the ground probe (mode 1 here)
    int16_t y;
};

TEST_F(walk_test, the_look_ahead_jumps_drops_climbs_and_turns_by_table)
{
    const scripted_ground none = no_ground();
    const scripted_ground none_1 = {false, 1, 0, std::nullopt}, none_2 = {false, 2, 0, std::nullopt};
    const scripted_ground step = ground(3, 5), step_6 = ground(6, 5);
    // The ground under the object is result 0 with a height step of 3: where
    // the walk goes on to it, start_behaviour_01bdfc's table gives mode 1.
    const ahead_row rows[] = {
        // Table 0x01BDD8: nothing ahead jumps unless a slope's result comes back.
        {"start_behaviour_01bdfc", none, none, "5", 100},
        {"start_behaviour_01bdfc", none_1, none, "1", 100},
        {"walk_behaviour_01bf10", none_2, none, "k", 103},
        {"walk_behaviour_01bf10", step, ground(3), "T", 105},
        {"walk_behaviour_01bf10", step, ground(0), "4", 105},
        {"slope_walk_behaviour_01bfc8", none, none, "1", 103},
        {"slope_walk_behaviour_01bfc8", {false, 3, 5, std::nullopt}, none, "1", 103},
        {"slope_walk_behaviour_01c084", step, ground(3), "T", 100},
        // Table 0x01CB3C: nothing ahead drops; a step is handled.
        {"start_behaviour_01cbd8", none, none, "6", 100},
        {"walk_behaviour_01cd82", none_1, none, "C", 103},
        {"walk_behaviour_01cd82", step, none, "5", 105},
        {"walk_behaviour_01cd82", step, ground(3), "T", 105},
        {"walk_behaviour_01cff2", none_1, none, "6", 100},
        {"walk_behaviour_01cff2", step, ground(0), "22", 105},
        {"slope_walk_behaviour_01d21c", none, none, "1", 103},
        {"slope_walk_behaviour_01d366", step, none, "5", 100},
        {"walk_behaviour_01e0d8", none_2, none, "6", 100},
        {"walk_behaviour_01e0d8", step, ground(3), "T", 105},
        // Table 0x01E9FA: results 3 and 6 are steps for the start and the
        // walks, 3 alone for the slope walks.
        {"start_behaviour_01ea96", none, none, "6", 100},
        {"start_behaviour_01ea96", step_6, none, "5", 105},
        {"walk_behaviour_01ecee", step_6, ground(6), "T", 105},
        {"walk_step_up_behaviour_01ee92", step_6, ground(0), "22", 105},
        {"walk_step_up_behaviour_01ee92", step, ground(6), "T2", 105},
        {"slope_walk_behaviour_01f070", step_6, none, "1", 103},
        {"slope_walk_behaviour_01f070", step, ground(3), "T", 100},
        {"slope_walk_behaviour_01f1b2", step_6, none, "1", 103},
        {"slope_walk_behaviour_01f1b2", none, none, "1", 103},
    };
    for (const ahead_row& row : rows) {
        for (uint8_t f : {0, 2}) {
            const walker& w = walker_named(row.walker_name);
            SCOPED_TRACE(std::string(w.name) + " ahead " + std::to_string(row.ahead.result_word) + " contact " +
                         std::to_string(row.ahead.contact) + " facing " + std::to_string(f));
            put(w, 1, f);
            put_record_byte(mover, 0x72, 1);
            put_player(0, 100, 300);
            int16_t ahead_x = f != 0 ? int16_t(-ax) : ax;
            script_ground(ahead_x, ay, row.ahead);
            script_ground(ahead_x, int16_t(ay + 72), row.above);
            script_ground(gx, gy, ground(0, 3));
            script_randoms({0x00, 0x30});
            frame(w);
            if (row.outcome == "T2") {
                EXPECT_EQ(mode(), 2);
                EXPECT_EQ(facing(), f ^ 1);
            } else {
                expect_outcome(*this, row.outcome, w.mode, f);
            }
            EXPECT_EQ(y(), row.y);
        }
    }
}

TEST_F(walk_test, the_step_up_walk_without_floor_under_it_falls_at_a_high_step)
{
    const walker& w = walker_named("walk_step_up_behaviour_01ee92");
    for (scripted_ground under : {no_ground(), ground(5)}) {
        put(w, 1, 0);
        script_ground(ax, ay, ground(3));
        script_ground(ax, int16_t(ay + 72), ground(3));
        script_ground(gx, gy, under);
        frame(w);
        expect_outcome(*this, "7", w.mode, 0);
    }
}

} // namespace
