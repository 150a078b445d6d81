// The collision pass: its group tests, the box test and the hit steps'
// marks, on records set up by 68000 offset.
#include <functional>

#include "dustmoor/objects/collision_pass.h"
#include "dustmoor/objects/part_priority.h"
#include "dustmoor/tests/object_contacts/contact_test_support.h"

namespace {

// General slots lie 0x80 bytes apart from 0x180000, so slot 8 is 0x180000 + 8 * 0x80 = 0x180400.
// The slot number decides which group of the pass a record falls into, so moving one of these
// constants to another slot can change which test it meets.
constexpr uint32_t front_slot = general_slot(1);    // 0x180080
constexpr uint32_t object = general_slot(8);        // 0x180400: a striker of the rear slots
constexpr uint32_t front_striker = general_slot(19); // 0x180980: a striker of the front slots
constexpr uint32_t rear_slot = general_slot(30);     // 0x180F00
constexpr uint32_t projectile = projectile_slot(2);

// Every record of a case sits on (100, 100) with half sizes 8 unless moved.
void put_player(uint32_t n, uint8_t contact = contact_strikes | contact_strikable)
{
    // With two default boxes the half sizes sum to 16, so records left at (100, 100) overlap at
    // distance 0. The default contact byte is 0xC0, the strikes bit 0x80 with the strikable bit
    // 0x40, and a hit adds the struck bit 0x01, which gives the 0xC1 seen in the checks.
    put_box_record(player_heads[n], contact, 100, 100, 8, 8);
    // Level byte 0x30 shares a bit with both 0x10 and 0x20, so records left at the default meet
    // wherever levels are compared. A case about levels has to overwrite it after this call.
    put_record_byte(player_heads[n], 0x03, 0x30);
}

// The low four bits of the kind at +0x6E reach the struck record's +0x6F, so cases give competing
// strikers different kinds and read back which of them hit.
void put_striker(uint32_t record, uint8_t contact, uint8_t kind)
{
    put_box_record(record, contact, 100, 100, 8, 8);
    put_record_byte(record, 0x03, 0x30);
    put_record_byte(record, 0x6E, kind);
}

uint8_t contact_of(uint32_t record) { return record_byte(record, 0x60); }
// +0x6F holds the striker's kind in the low nibble and, above it, either an angle sector or the
// side bit 0x80, depending on the group. A front slot touched by a player receives a code such as
// 10 or 11 instead.
uint8_t struck_by(uint32_t record) { return record_byte(record, 0x6F); }

// The set-up and the check are separate functions because run_cases runs the pass between them.
// They share no locals, so a check finds its records by the same slot constants.
struct pass_case {
    const char* name;
    std::function<void()> set_up;
    std::function<void()> check;
};

struct collision_pass_test : contact_test {
    void SetUp() override
    {
        contact_test::SetUp();
        start();
    }
    // The board is started again for each case, since the pass leaves marks in the records and a
    // spent striker or a struck player would change the outcome of the next case. The trace puts
    // the case's name on a failure raised inside its lambdas.
    void run_cases(const std::vector<pass_case>& cases)
    {
        for (const pass_case& c : cases) {
            SCOPED_TRACE(c.name);
            start();
            c.set_up();
            run_collision_pass();
            c.check();
        }
    }
};

} // namespace

TEST_F(collision_pass_test, front_slots_and_players)
{
    run_cases({
        {"touching boxes overlap: centres 20 apart, half widths 12 and 8",
         [] {
             // The player's x of 120 is 20 from the slot's 100, and 12 + 8 is also 20, so the
             // edges only touch and still count as a hit.
             put_striker(front_slot, contact_strikes, 0x03);
             put_record_word(front_slot, 0x64, 12);
             put_record_byte(front_slot, 0x26, 0x38); // 0x38 + 8 = sector 0x40
             put_player(0);
             put_record_word(player_heads[0], 0x3C, 120);
         },
         [] {
             EXPECT_EQ(contact_of(player_heads[0]), 0xC1);
             EXPECT_EQ(struck_by(player_heads[0]), 0x43); // angle sector 0x40, kind 3
             // The touch takes the strikes bit away and sets the struck bit, 0x80 to 0x01. Objects
             // and projectiles differ here, as they keep their strikes bit.
             EXPECT_EQ(contact_of(front_slot), 0x01);
             EXPECT_EQ(struck_by(front_slot), 10);
             // The low nibble of +0x61 holds one bit for each player, 1 for the first up to 8 for
             // the fourth. The high nibble is masked off here because this case is not about it.
             EXPECT_EQ(record_byte(front_slot, 0x61) & 0x0F, 1);
         }},
        {"boxes 21 apart miss",
         [] {
             put_striker(front_slot, contact_strikes, 0x03);
             put_record_word(front_slot, 0x64, 12);
             put_player(0);
             // One pixel more than the case before: 21 against a half-width sum of 20, so neither
             // record may change.
             put_record_word(player_heads[0], 0x3C, 121);
         },
         [] {
             EXPECT_EQ(contact_of(player_heads[0]), 0xC0);
             EXPECT_EQ(contact_of(front_slot), contact_strikes);
         }},
        {"a pick-up (kind 0) touched by two players is marked for the first only",
         [] {
             put_striker(front_slot, contact_strikes, 0x00);
             // The high nibble is filled so that the check can show it survives: 0xA0 becomes
             // 0xA2, with only the second player's bit put in.
             put_record_byte(front_slot, 0x61, 0xA0);
             put_player(1);
             put_player(2);
         },
         [] {
             EXPECT_EQ(record_byte(front_slot, 0x61), 0xA2);
             // The strikes bit is gone after the first touching player, so player_heads[2], which
             // stands on the same spot, adds no bit. With both players marked +0x61 would read
             // 0xA6.
             EXPECT_EQ(contact_of(front_slot), 0x01);
             EXPECT_EQ(struck_by(front_slot), 0);
             EXPECT_EQ(contact_of(player_heads[1]), 0xC0) << "a pick-up marks no player";
             EXPECT_EQ(contact_of(player_heads[2]), 0xC0);
         }},
        {"kind 15 with +0x27 bit 1 is marked again for the second player",
         [] {
             put_striker(front_slot, contact_strikes, 0x0F);
             put_player(0);
             // Bit 1 is set on the first player only. The slot stays open after that touch, and
             // the fourth player, without the bit, then gives it code 10.
             put_record_byte(player_heads[0], 0x27, 0x02);
             put_player(3);
         },
         [] {
             EXPECT_EQ(struck_by(front_slot), 10) << "the second player's code";
             // The player nibble is replaced at each touch and not added to. Bits 1 and 8 kept
             // together would read 9.
             EXPECT_EQ(record_byte(front_slot, 0x61) & 0x0F, 8);
             EXPECT_EQ(contact_of(player_heads[0]), 0xC1);
             EXPECT_EQ(contact_of(player_heads[3]), 0xC1);
             EXPECT_EQ(struck_by(player_heads[3]), 0x0F);
         }},
        {"kind 15 without +0x27 bit 1 gives code 10, which the next player meets",
         [] {
             put_striker(front_slot, contact_strikes, 0x0F);
             put_player(0);
             // Bit 0 is set and bit 1 left clear, to show that kind 15 looks at bit 1 alone. Bit 0
             // matters for kind 14, in the next case.
             put_record_byte(player_heads[0], 0x27, 0x01);
             put_player(1);
         },
         [] {
             EXPECT_EQ(struck_by(front_slot), 10);
             EXPECT_EQ(record_byte(front_slot, 0x61) & 0x0F, 1);
             // The second player overlaps the slot as well, but the first touch has closed it, so
             // no second mark is made.
             EXPECT_EQ(contact_of(player_heads[1]), 0xC0);
         }},
        {"kind 14 by +0x27 bit 0",
         [] {
             put_striker(front_slot, contact_strikes, 0x0E);
             put_player(2);
             put_record_byte(player_heads[2], 0x27, 0x01);
         },
         [] {
             // Kind 14 with the player's bit 0 set gives the slot code 11 where the other struck
             // cases give 10. The player still receives the plain kind, 0x0E with sector 0.
             EXPECT_EQ(struck_by(front_slot), 11);
             EXPECT_EQ(struck_by(player_heads[2]), 0x0E);
         }},
        {"a struck player is not touched again",
         [] {
             put_striker(front_slot, contact_strikes, 0x05);
             put_player(0, contact_strikes | contact_struck);
             // 0x33 is a marker that no striker here could write, since the slot's kind is 5.
             // Finding it unchanged proves that the earlier hit's code is kept.
             put_record_byte(player_heads[0], 0x6F, 0x33);
         },
         [] {
             EXPECT_EQ(contact_of(front_slot), contact_strikes);
             EXPECT_EQ(struck_by(player_heads[0]), 0x33);
         }},
        {"players out of play or knocked down are not touched",
         [] {
             put_striker(front_slot, contact_strikes, 0x05);
             put_player(0);
             // Each player is ruled out by a different field, the first by +0x02 and the second by
             // +0x31. The slot overlaps both, so its unchanged contact byte shows that neither
             // test let a player through.
             put_record_byte(player_heads[0], 0x02, 0x02);
             put_player(1);
             put_record_byte(player_heads[1], 0x31, 4);
         },
         [] {
             EXPECT_EQ(contact_of(front_slot), contact_strikes);
             EXPECT_EQ(contact_of(player_heads[0]), 0xC0);
             EXPECT_EQ(contact_of(player_heads[1]), 0xC0);
         }},
    });
}

TEST_F(collision_pass_test, objects_and_projectiles_against_players)
{
    run_cases({
        {"an object over players 1 and 3 strikes only player 1, already struck",
         [] {
             put_striker(object, contact_strikes, 0x06);
             // The object's search stops at the first player it overlaps, even one already struck.
             // That player gains no new mark, and the third player, under the same box, is not
             // reached.
             put_player(0, contact_strikes | contact_struck);
             put_player(2);
         },
         [] {
             EXPECT_EQ(contact_of(player_heads[0]), 0x81);
             EXPECT_EQ(struck_by(player_heads[0]), 0);
             EXPECT_EQ(contact_of(player_heads[2]), 0xC0);
         }},
        {"an object strikes with its kind and the side bit, and is not marked",
         [] {
             put_striker(object, contact_strikes, 0x56);
             // The object stands 4 to the right of the player, which adds side bit 0x80. Of kind
             // 0x56 only the low nibble is kept, so the player's +0x6F becomes 0x80 | 0x06 = 0x86.
             // At equal x the side bit stays clear.
             put_record_word(object, 0x3C, 104);
             put_player(1);
         },
         [] {
             EXPECT_EQ(contact_of(player_heads[1]), 0xC1);
             EXPECT_EQ(struck_by(player_heads[1]), 0x86);
             // An object that hits a player is not spent, unlike a projectile, whose contact byte
             // goes from 0x80 to 0x81.
             EXPECT_EQ(contact_of(object), contact_strikes);
         }},
        {"an object with a zero half width never strikes",
         [] {
             put_striker(object, contact_strikes, 0x06);
             // The centres coincide and the player's own half width is 8, so the box test alone
             // would report a hit. A zero half width has to rule the object out by itself.
             put_record_word(object, 0x64, 0);
             put_player(0);
         },
         [] { EXPECT_EQ(contact_of(player_heads[0]), 0xC0); }},
        {"an object meets players of its level only",
         [] {
             put_striker(object, contact_strikes, 0x06);
             // Levels meet when they share a bit: 0x10 & 0x20 is 0, so the first player is passed
             // over, while 0x10 & 0x30 is 0x10, so the second is struck.
             put_record_byte(object, 0x03, 0x10);
             put_player(0);
             put_record_byte(player_heads[0], 0x03, 0x20);
             put_player(1);
             put_record_byte(player_heads[1], 0x03, 0x30);
         },
         [] {
             EXPECT_EQ(contact_of(player_heads[0]), 0xC0);
             EXPECT_EQ(contact_of(player_heads[1]), 0xC1);
         }},
        {"a projectile strikes a player whatever the levels, and is spent",
         [] {
             put_striker(projectile, contact_strikes, 0x02);
             // 0xF9 + 8 is 0x101, which is 0x01 in a byte, and its high nibble gives sector 0. A
             // sector taken without the added 8 would be 0xF0 and the player's code 0xF2.
             put_record_byte(projectile, 0x26, 0xF9); // sector 0, the sum wrapping
             // Level 0 shares no bit with any other level, so this hit is possible only because
             // projectiles compare none.
             put_record_byte(projectile, 0x03, 0x00);
             put_player(3, contact_strikable);
         },
         [] {
             EXPECT_EQ(contact_of(player_heads[3]), 0x41);
             EXPECT_EQ(struck_by(player_heads[3]), 0x02);
             EXPECT_EQ(contact_of(projectile), 0x81);
         }},
        {"a projectile passes a player that cannot be hit by projectiles",
         [] {
             put_striker(projectile, contact_strikes, 0x02);
             // The strikes bit alone is not enough for a projectile to hit: the player needs the
             // strikable bit 0x40. A projectile that passes is not spent, so it stays at 0x80.
             put_player(0, contact_strikes);
         },
         [] {
             EXPECT_EQ(contact_of(player_heads[0]), 0x80);
             EXPECT_EQ(contact_of(projectile), 0x80);
         }},
        {"with collision_skip_104162 objects and projectiles pass, front slots and shots still work",
         [] {
             write_work_byte(collision_skip_104162, 1);
             // Two separate meetings are laid out. At x 100 the object and the projectile cover
             // the first player while a shot covers the object, and at x 300 the front slot covers
             // the second player. The 200 pixels between them keep either from affecting the
             // other.
             put_striker(object, contact_strikes | contact_strikable, 0x06);
             put_striker(projectile, contact_strikes, 0x02);
             put_player(0);
             put_player(1);
             put_record_word(player_heads[1], 0x3C, 300);
             put_striker(front_slot, contact_strikes, 0x04);
             put_record_word(front_slot, 0x3C, 300);
             put_player_shot(player_shot(2), contact_strikes, 100, 100, 8, 8);
         },
         [] {
             EXPECT_EQ(contact_of(player_heads[0]), 0xC0);
             EXPECT_EQ(contact_of(projectile), 0x80);
             EXPECT_EQ(contact_of(player_heads[1]), 0xC1);
             // The object is struck by the shot although it may not strike anyone itself, so the
             // skip flag leaves the shots' group running.
             EXPECT_EQ(contact_of(object), 0xC1);
         }},
    });
}

TEST_F(collision_pass_test, slots_struck_by_objects)
{
    run_cases({
        {"a front slot struck by an object: no player credited",
         [] {
             put_striker(front_slot, contact_strikable, 0x00);
             // The low nibble starts full, so the expected 0x50 shows that the player bits are
             // cleared and the high nibble is kept.
             put_record_byte(front_slot, 0x61, 0x5F);
             put_striker(front_striker, contact_strikes, 0x07);
             // At 90 the striker is 10 away, within 8 + 8 = 16, and to the left, so side bit 0x80
             // stays clear and the code is the bare kind 7.
             put_record_word(front_striker, 0x3C, 90); // to the slot's left
         },
         [] {
             EXPECT_EQ(contact_of(front_slot), 0x41);
             EXPECT_EQ(record_byte(front_slot, 0x61), 0x50);
             EXPECT_EQ(struck_by(front_slot), 0x07);
             EXPECT_EQ(contact_of(front_striker), 0x81);
         }},
        {"a spent striker ends the search without marking",
         [] {
             put_striker(front_slot, contact_strikable, 0x00);
             // Slot 18 is searched before slot 19 and overlaps the target, but it is already
             // struck. The search ends there, so the fresh striker in slot 19 gets no chance to
             // hit.
             put_striker(general_slot(18), contact_strikes | contact_struck, 0x07);
             put_striker(front_striker, contact_strikes, 0x07);
         },
         [] {
             EXPECT_EQ(contact_of(front_slot), contact_strikable);
             EXPECT_EQ(contact_of(front_striker), contact_strikes);
         }},
        {"strikers outside 0x180900-0x180BFF do not reach the front slots",
         [] {
             put_striker(front_slot, contact_strikable, 0x00);
             // Slots 17 and 24 are at 0x180880 and 0x180C00, the nearest slots on either side of
             // the striker range, which runs over slots 18 to 23.
             put_striker(general_slot(17), contact_strikes, 0x07);
             put_striker(general_slot(24), contact_strikes, 0x07);
         },
         [] { EXPECT_EQ(contact_of(front_slot), contact_strikable); }},
        {"a rear slot struck by an object: the striker's player credited",
         [] {
             put_striker(rear_slot, contact_strikable, 0x00);
             put_record_byte(rear_slot, 0x61, 0x30);
             put_striker(object, contact_strikes, 0x09);
             // Only the striker's low nibble is passed on: 0x30 with 4 from 0xC4 gives 0x34. The
             // target's own high nibble is kept.
             put_record_byte(object, 0x61, 0xC4);
             // One pixel to the right is enough for the side bit, so kind 9 arrives as 0x89.
             put_record_word(object, 0x3C, 101);
         },
         [] {
             EXPECT_EQ(contact_of(rear_slot), 0x41);
             EXPECT_EQ(record_byte(rear_slot, 0x61), 0x34);
             EXPECT_EQ(struck_by(rear_slot), 0x89);
             EXPECT_EQ(contact_of(object), 0x81);
         }},
        {"rear slots compare levels",
         [] {
             put_striker(rear_slot, contact_strikable, 0x00);
             put_record_byte(rear_slot, 0x03, 0x20);
             put_striker(object, contact_strikes, 0x09);
             // 0x10 and 0x20 share no bit, so the pair never meets and the striker is left
             // unspent.
             put_record_byte(object, 0x03, 0x10);
         },
         [] {
             EXPECT_EQ(contact_of(rear_slot), contact_strikable);
             EXPECT_EQ(contact_of(object), contact_strikes);
         }},
    });
}

TEST_F(collision_pass_test, player_shots_against_objects)
{
    run_cases({
        {"a shot marks an object with its player, sector and kind; its box is its position",
         [] {
             put_striker(object, contact_strikable, 0x00);
             put_record_byte(object, 0x61, 0x10);
             put_record_byte(object, 0x03, 0x00); // levels are not compared
             // Player numbers given to player_shot start at 1, while player_heads is indexed from
             // 0. The third player's bit is 1 << 2 = 4, which turns +0x61 from 0x10 into 0x14.
             put_player_shot(player_shot(3, 4), contact_strikes, 100, 100, 8, 8);
             put_record_word(player_shot(3, 4), 0x3C, 900); // not the shot's box
             // 0x78 + 8 = 0x80 is the sector, and with kind 0x0C the object's code becomes 0x8C.
             put_record_byte(player_shot(3, 4), 0x26, 0x78);
             put_record_byte(player_shot(3, 4), 0x6E, 0x0C);
         },
         [] {
             EXPECT_EQ(contact_of(object), 0x41);
             EXPECT_EQ(record_byte(object, 0x61), 0x14);
             EXPECT_EQ(struck_by(object), 0x8C);
             EXPECT_EQ(contact_of(player_shot(3, 4)), 0x81);
         }},
        {"each player's shots credit that player",
         [] {
             for (uint32_t player = 1; player <= 4; ++player) {
                 uint32_t target = general_slot(40 + player);
                 // Targets stand 200 apart, far more than the half-width sum of 16, so each shot
                 // can reach only its own player's target.
                 put_striker(target, contact_strikable, 0x00);
                 put_record_word(target, 0x3C, uint16_t(200 * player));
                 put_player_shot(player_shot(player, 7), contact_strikes, int16_t(200 * player), 100, 8, 8);
             }
         },
         [] {
             for (uint32_t player = 1; player <= 4; ++player)
                 EXPECT_EQ(record_byte(general_slot(40 + player), 0x61), 1 << (player - 1)) << player;
         }},
        {"the last slot is served first and the spent shot shields the next",
         [] {
             put_striker(object, contact_strikable, 0x00);
             put_striker(rear_slot, contact_strikable, 0x00);
             // Both shots cover both slots. Slot 30 is served first and spends the first player's
             // shot. When slot 8 is served, its search meets that spent shot first and ends, so
             // the fourth player's shot is never tried.
             put_player_shot(player_shot(1), contact_strikes, 100, 100, 8, 8);
             put_player_shot(player_shot(4), contact_strikes, 100, 100, 8, 8);
         },
         [] {
             EXPECT_EQ(contact_of(rear_slot), 0x41);
             EXPECT_EQ(record_byte(rear_slot, 0x61), 1);
             EXPECT_EQ(contact_of(object), contact_strikable) << "shielded by the spent first shot";
             EXPECT_EQ(contact_of(player_shot(4)), contact_strikes);
         }},
        {"an object that cannot be hurt is marked again; one that can is not, and the shot is spent",
         [] {
             put_striker(rear_slot, contact_strikable | contact_struck, 0x00);
             put_record_word(rear_slot, 0x3C, 300);
             // The two targets differ in +0x0A: with 0xFFFF the struck record takes a new mark,
             // with 100 it keeps the old one. They stand 200 apart so that each has a shot of its
             // own.
             put_record_word(rear_slot, 0x0A, 0xFFFF);
             put_record_byte(rear_slot, 0x61, 0x01);
             put_striker(object, contact_strikable | contact_struck, 0x00);
             put_record_word(object, 0x0A, 100);
             put_record_byte(object, 0x61, 0x01);
             put_record_byte(object, 0x6F, 0x55);
             put_player_shot(player_shot(2), contact_strikes, 300, 100, 8, 8);
             put_player_shot(player_shot(2, 1), contact_strikes, 100, 100, 8, 8);
         },
         [] {
             // The second player's bit replaces the first's, 0x01 to 0x02, so credit goes to the
             // latest hit alone.
             EXPECT_EQ(record_byte(rear_slot, 0x61), 0x02);
             EXPECT_EQ(contact_of(player_shot(2)), 0x81);
             EXPECT_EQ(record_byte(object, 0x61), 0x01);
             EXPECT_EQ(struck_by(object), 0x55);
             // The shot is spent even though its target took no mark, so a struck object still
             // stops shots.
             EXPECT_EQ(contact_of(player_shot(2, 1)), 0x81);
         }},
        {"a half-size sum wraps past 0xFFFF",
         [] {
             put_striker(object, contact_strikable, 0x00);
             put_record_word(object, 0x64, 0xFFF0);
             put_striker(rear_slot, contact_strikable, 0x00);
             put_record_word(rear_slot, 0x64, 0xFFF0);
             put_record_word(rear_slot, 0x3C, 200);
             // 0xFFF0 + 0x20 = 0x10: a shot 16 away meets the first, 17 away misses the second.
             put_player_shot(player_shot(1), contact_strikes, 116, 100, 0x20, 8);
             // Here 217 - 200 = 17 is just past the wrapped sum of 16. A sum kept wider than 16
             // bits would be 0x10010 and would make this a hit.
             put_player_shot(player_shot(2), contact_strikes, 217, 100, 0x20, 8);
         },
         [] {
             EXPECT_EQ(contact_of(object), 0x41);
             EXPECT_EQ(contact_of(rear_slot), contact_strikable);
             EXPECT_EQ(contact_of(player_shot(2)), contact_strikes);
         }},
    });
}

TEST_F(collision_pass_test, the_groups_run_in_the_pass_order)
{
    run_cases({
        {"front slots, then objects, then projectiles strike a player",
         [] {
             // All three strikers cover the player with different kinds, and a struck player is
             // not struck again, so the kind left in +0x6F names the group that ran first.
             put_striker(front_slot, contact_strikes, 0x05);
             put_striker(object, contact_strikes, 0x06);
             put_striker(projectile, contact_strikes, 0x02);
             put_player(0);
         },
         [] {
             EXPECT_EQ(struck_by(player_heads[0]), 0x05);
             EXPECT_EQ(contact_of(projectile), contact_strikes) << "the player was struck already";
         }},
        {"objects strike before projectiles",
         [] {
             // Without the front slot the object's kind 6 is what remains, which settles the order
             // of the other two groups.
             put_striker(object, contact_strikes, 0x06);
             put_striker(projectile, contact_strikes, 0x02);
             put_player(0);
         },
         [] {
             EXPECT_EQ(struck_by(player_heads[0]), 0x06);
             EXPECT_EQ(contact_of(projectile), contact_strikes);
         }},
        {"a rear slot struck by an object is then not marked by a shot, which is spent",
         [] {
             put_striker(rear_slot, contact_strikable, 0x00);
             // Hit points of 50 make this a slot that can be hurt, so the object's mark must stay.
             // With 0xFFFF the shot would mark it again.
             put_record_word(rear_slot, 0x0A, 50);
             put_striker(object, contact_strikes, 0x09);
             put_record_byte(object, 0x61, 0x02);
             put_player_shot(player_shot(3), contact_strikes, 100, 100, 8, 8);
             put_record_byte(player_shot(3), 0x6E, 0x0C);
         },
         [] {
             // 0x02 comes from the object's own player nibble. Had the shot marked the slot, this
             // would be 0x04 for the third player and the code would carry kind 0x0C.
             EXPECT_EQ(record_byte(rear_slot, 0x61), 0x02);
             EXPECT_EQ(struck_by(rear_slot), 0x09);
             EXPECT_EQ(contact_of(player_shot(3)), 0x81);
         }},
    });
}

TEST_F(collision_pass_test, an_object_on_the_second_layer_meets_nothing_where_levels_are_compared)
{
    put_head(object, 0x21, 1, 0);
    put_striker(object, contact_strikes | contact_strikable, 0x06);
    put_record_byte(object, 0x02, 0x21);
    put_record_word(object, 0x64, 20);
    // This must follow put_striker, which writes level 0x30 to +0x03. In the other order the level
    // taken from the map would be overwritten and the object would meet the player.
    set_parts_draw_bits_from_map(object, 0, 0);
    // The case depends on level 0, which shares no bit with any other level, so it is asserted
    // before the pass runs. With another level the untouched player and slot would prove nothing.
    ASSERT_EQ(record_byte(object, 0x06), 1);
    ASSERT_EQ(record_byte(object, 0x03), 0);
    put_player(0);
    put_striker(rear_slot, contact_strikable, 0x00);
    // The shot reaches the object and not the rear slot.
    put_player_shot(player_shot(1), contact_strikes, 118, 100, 2, 8);
    run_collision_pass();
    EXPECT_EQ(contact_of(player_heads[0]), 0xC0);
    EXPECT_EQ(contact_of(rear_slot), contact_strikable);
    EXPECT_EQ(contact_of(object), 0xC1) << "the shots compare no levels";
}
