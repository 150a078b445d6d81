/*
 * Turns the 68000 address of an object type's routine into a call of the C++ function that stands
 * for it, since a program address can't be called directly. run_type_routine matches the address
 * and hands on the state argument and the record. For four types it first uses the state to fetch
 * a second address from that type's own table, and a small helper matches that one too. The
 * helpers come in two pairs: the two of a pair differ in the one target they handle themselves and
 * send the rest to a common switch. An address that no switch lists ends the call with nothing
 * done.
 */
#include "dustmoor/objects/type_dispatch.h"

#include "dustmoor/objects/object_records.h"
#include "dustmoor/types/object_types.h"
#include "dustmoor/types/type_frame.h"

namespace {

// The state routines behind the four types that jump through a second table
// by the same state argument. Each table knows its own targets; any other
// entry does nothing.

// The targets that the tables 0x024D0E and 0x024D3A share.
void run_shared_state_024d(uint32_t target, uint32_t head)
{
    // Reached only after the calling helper has tested its own target, so 0x024D6E and 0x024D7A
    // are absent here on purpose. If one of them turns up in the other helper's table, it lands in
    // the default and does nothing. These routines get the record alone: the state has done its
    // work once it has picked the table entry.
    switch (target) {
    case 0x024DD8: object_state_024dd8(head); return;
    case 0x024E5A: object_state_024e5a(head); return;
    case 0x024E7A: object_state_024e7a(head); return;
    case 0x024EDA: object_state_024eda(head); return;
    case 0x024EFA: object_state_024efa(head); return;
    case 0x024F24: object_state_024f24(head); return;
    case 0x024F72: object_state_024f72(head); return;
    default: return;
    }
}

// The targets that the tables 0x025258 and 0x025270 share.
void run_shared_state_0252(uint32_t target, uint32_t head)
{
    // Works like the switch above for the other pair of tables. Entry 0x0252BA runs the same code
    // whichever of the two tables it came from, so a change to a case here affects both types. A
    // target that belongs to one table only must stay in that table's helper.
    switch (target) {
    case 0x0252BA: object_state_0252ba(head); return;
    case 0x0252EA: object_state_0252ea(head); return;
    default: return;
    }
}

// Handles an entry of the table 0x024D0E. Its own target 0x024D6E leads to the same routine, with
// the same argument 35, as 0x024D7A does in run_state_of_024d3a; the difference is that facing is
// set to 1 on the way. Entry 0x024DD8, for example, fails the test and goes to the shared switch.
void run_state_of_024d0e(uint32_t target, uint32_t head)
{
    if (target != 0x024D6E) {
        run_shared_state_024d(target, head);
        return;
    }
    // Written before the call so that object_state_024d80 runs on a record whose facing is already
    // 1. With the two lines swapped it would run on the old value, and this write would replace
    // whatever it had left there.
    set_object_byte(head, object_field::facing, 1);
    object_state_024d80(head, 35);
}

// Handles an entry of the table 0x024D3A. The counterpart of run_state_of_024d0e that leaves
// facing as it finds it, so the two can't be merged without also passing on which table the entry
// came from.
void run_state_of_024d3a(uint32_t target, uint32_t head)
{
    // The label is the address held in the table, not the one in the function's name: 0x024D7A
    // lies 6 bytes before 0x024D80, and the argument 35 is supplied here. An entry of 0x024D80
    // itself would match nothing.
    if (target == 0x024D7A)
        object_state_024d80(head, 35);
    else
        run_shared_state_024d(target, head);
}

// Handles an entry of the table 0x025258. Target 0x02527E runs its state routine directly, with
// type_data left as it was; 0x0252BA and 0x0252EA go through the shared switch.
void run_state_of_025258(uint32_t target, uint32_t head)
{
    if (target == 0x02527E)
        object_state_02527e(head);
    else
        run_shared_state_0252(target, head);
}

// Handles an entry of the table 0x025270. Its own target 0x025278 is a second way into
// object_state_02527e, with type_data set first. The plain address 0x02527E is not accepted from
// this table: it would pass to the shared switch and do nothing there.
void run_state_of_025270(uint32_t target, uint32_t head)
{
    if (target != 0x025278) {
        run_shared_state_0252(target, head);
        return;
    }
    // Has to precede the call: this byte is all that sets this way in apart from the one in
    // run_state_of_025258, and object_state_02527e must start with it in place.
    set_object_byte(head, object_field::type_data, 1);
    object_state_02527e(head);
}

} // namespace

// Runs one type routine for one record. `routine` is the address to match, `state4` goes unchanged
// to the type's function or to the table lookup, and `record` is what the helpers above call the
// head. Nothing is returned, so a caller can't tell an unlisted address from a routine that ran. A
// new type therefore needs its own case here, or its objects will do nothing, without any error.
void run_type_routine(uint32_t routine, uint32_t state4, uint32_t record)
{
    // The whole 32-bit value is compared. The 68000 puts only 24 address bits on its bus, but a
    // value with anything in its top byte matches no case here.
    switch (routine) {
    // The types that only jump through a second table.
    case 0x024CEA: run_state_of_024d0e(state_table_entry(0x024D0E, state4), record); return;
    // Two addresses are in play: 0x024D16 is the type's routine, and 0x024D3A, 0x24 bytes further
    // on, is the table it jumps through. If the lookup gives 0x024D7A, the helper calls
    // object_state_024d80 with 35. The table is read only when this case is taken.
    case 0x024D16: run_state_of_024d3a(state_table_entry(0x024D3A, state4), record); return;
    // For this type and the next the table lies 0x10 bytes after the routine, not 0x24, so a table
    // address can't be worked out from the routine's by one fixed distance.
    case 0x025248: run_state_of_025258(state_table_entry(0x025258, state4), record); return;
    case 0x025260: run_state_of_025270(state_table_entry(0x025270, state4), record); return;
    // From here on the state is passed along rather than looked up, and the function called does
    // its own choosing by state. The label and the number in the function's name are the same
    // address, which is the quickest check on a new or edited line.
    case 0x020930: object_type_020930(state4, record); return;
    case 0x02097E: object_type_02097e(state4, record); return;
    case 0x0209AE: object_type_0209ae(state4, record); return;
    case 0x0209E0: object_type_0209e0(state4, record); return;
    case 0x020A12: object_type_020a12(state4, record); return;
    case 0x020ABE: object_type_020abe(state4, record); return;
    case 0x02153E: object_type_02153e(state4, record); return;
    case 0x02164A: object_type_02164a(state4, record); return;
    case 0x021704: object_type_021704(state4, record); return;
    case 0x021742: object_type_021742(state4, record); return;
    case 0x021776: object_type_021776(state4, record); return;
    case 0x0217FA: object_type_0217fa(state4, record); return;
    case 0x021826: object_type_021826(state4, record); return;
    case 0x02189A: object_type_02189a(state4, record); return;
    case 0x0218E4: object_type_0218e4(state4, record); return;
    case 0x02192E: object_type_02192e(state4, record); return;
    case 0x02215C: object_type_02215c(state4, record); return;
    case 0x022D3E: object_type_022d3e(state4, record); return;
    case 0x022DE0: object_type_022de0(state4, record); return;
    case 0x022E88: object_type_022e88(state4, record); return;
    case 0x022F22: object_type_022f22(state4, record); return;
    case 0x022F78: object_type_022f78(state4, record); return;
    case 0x023580: object_type_023580(state4, record); return;
    case 0x0235AC: object_type_0235ac(state4, record); return;
    case 0x0235D8: object_type_0235d8(state4, record); return;
    case 0x023620: object_type_023620(state4, record); return;
    case 0x02364C: object_type_02364c(state4, record); return;
    case 0x023678: object_type_023678(state4, record); return;
    case 0x0236A4: object_type_0236a4(state4, record); return;
    case 0x0236D0: object_type_0236d0(state4, record); return;
    case 0x0236FC: object_type_0236fc(state4, record); return;
    case 0x023728: object_type_023728(state4, record); return;
    case 0x023B80: object_type_023b80(state4, record); return;
    case 0x023BB2: object_type_023bb2(state4, record); return;
    case 0x024818: object_type_024818(state4, record); return;
    case 0x02497E: object_type_02497e(state4, record); return;
    case 0x0249EE: object_type_0249ee(state4, record); return;
    case 0x024A0E: object_type_024a0e(state4, record); return;
    case 0x024A2E: object_type_024a2e(state4, record); return;
    case 0x024B84: object_type_024b84(state4, record); return;
    case 0x024BCC: object_type_024bcc(state4, record); return;
    case 0x024C44: object_type_024c44(state4, record); return;
    case 0x024CA0: object_type_024ca0(state4, record); return;
    case 0x024D42: object_type_024d42(state4, record); return;
    case 0x024F80: object_type_024f80(state4, record); return;
    case 0x0250D6: object_type_0250d6(state4, record); return;
    case 0x025458: object_type_025458(state4, record); return;
    case 0x0254D0: object_type_0254d0(state4, record); return;
    case 0x025530: object_type_025530(state4, record); return;
    case 0x025590: object_type_025590(state4, record); return;
    case 0x0255F0: object_type_0255f0(state4, record); return;
    case 0x025650: object_type_025650(state4, record); return;
    case 0x025668: object_type_025668(state4, record); return;
    case 0x02583E: object_type_02583e(state4, record); return;
    case 0x02585E: object_type_02585e(state4, record); return;
    case 0x025910: object_type_025910(state4, record); return;
    case 0x02592C: object_type_02592c(state4, record); return;
    case 0x02595C: object_type_02595c(state4, record); return;
    case 0x025978: object_type_025978(state4, record); return;
    case 0x025A60: object_type_025a60(state4, record); return;
    case 0x025A7C: object_type_025a7c(state4, record); return;
    case 0x025A98: object_type_025a98(state4, record); return;
    case 0x025BBC: object_type_025bbc(state4, record); return;
    case 0x025BD4: object_type_025bd4(state4, record); return;
    case 0x025BEC: object_type_025bec(state4, record); return;
    case 0x025C04: object_type_025c04(state4, record); return;
    case 0x025C1C: object_type_025c1c(state4, record); return;
    case 0x025C34: object_type_025c34(state4, record); return;
    case 0x025C4C: object_type_025c4c(state4, record); return;
    case 0x025E14: object_type_025e14(state4, record); return;
    case 0x025E48: object_type_025e48(state4, record); return;
    case 0x026062: object_type_026062(state4, record); return;
    case 0x0260E4: object_type_0260e4(state4, record); return;
    case 0x026268: object_type_026268(state4, record); return;
    case 0x026322: object_type_026322(state4, record); return;
    case 0x0263A0: object_type_0263a0(state4, record); return;
    case 0x0263B4: object_type_0263b4(state4, record); return;
    case 0x0263F6: object_type_0263f6(state4, record); return;
    case 0x026430: object_type_026430(state4, record); return;
    case 0x0265AE: object_type_0265ae(state4, record); return;
    case 0x0267A2: object_type_0267a2(state4, record); return;
    case 0x0269BE: object_type_0269be(state4, record); return;
    case 0x026B46: object_type_026b46(state4, record); return;
    case 0x026C62: object_type_026c62(state4, record); return;
    case 0x026D3E: object_type_026d3e(state4, record); return;
    case 0x026DFA: object_type_026dfa(state4, record); return;
    case 0x026E82: object_type_026e82(state4, record); return;
    case 0x02730A: object_type_02730a(state4, record); return;
    case 0x02739C: object_type_02739c(state4, record); return;
    // Eight routines start here at steps of 20 bytes, from 0x0273B4 to 0x027440. Only exact starts
    // match: 0x0273B6, inside the first step, would select nothing, not the routine before it.
    case 0x0273B4: object_type_0273b4(state4, record); return;
    case 0x0273C8: object_type_0273c8(state4, record); return;
    case 0x0273DC: object_type_0273dc(state4, record); return;
    case 0x0273F0: object_type_0273f0(state4, record); return;
    case 0x027404: object_type_027404(state4, record); return;
    case 0x027418: object_type_027418(state4, record); return;
    case 0x02742C: object_type_02742c(state4, record); return;
    case 0x027440: object_type_027440(state4, record); return;
    case 0x02756C: object_type_02756c(state4, record); return;
    case 0x027584: object_type_027584(state4, record); return;
    case 0x0277E2: object_type_0277e2(state4, record); return;
    case 0x028624: object_type_028624(state4, record); return;
    case 0x028C0C: object_type_028c0c(state4, record); return;
    case 0x028C3C: object_type_028c3c(state4, record); return;
    case 0x028D7C: object_type_028d7c(state4, record); return;
    case 0x028EE4: object_type_028ee4(state4, record); return;
    case 0x028F8C: object_type_028f8c(state4, record); return;
    case 0x028FF8: object_type_028ff8(state4, record); return;
    case 0x029028: object_type_029028(state4, record); return;
    case 0x029040: object_type_029040(state4, record); return;
    case 0x02B17C: object_type_02b17c(state4, record); return;
    case 0x02B332: object_type_02b332(state4, record); return;
    case 0x040FE2: object_type_040fe2(state4, record); return;
    case 0x041038: object_type_041038(state4, record); return;
    case 0x04106E: object_type_04106e(state4, record); return;
    case 0x0410A6: object_type_0410a6(state4, record); return;
    case 0x0410DE: object_type_0410de(state4, record); return;
    case 0x041144: object_type_041144(state4, record); return;
    case 0x041168: object_type_041168(state4, record); return;
    case 0x04120A: object_type_04120a(state4, record); return;
    case 0x041256: object_type_041256(state4, record); return;
    case 0x0413A8: object_type_0413a8(state4, record); return;
    case 0x0413C6: object_type_0413c6(state4, record); return;
    case 0x0413E4: object_type_0413e4(state4, record); return;
    case 0x0414E8: object_type_0414e8(state4, record); return;
    case 0x04157E: object_type_04157e(state4, record); return;
    case 0x041618: object_type_041618(state4, record); return;
    case 0x0419F8: object_type_0419f8(state4, record); return;
    case 0x041A5A: object_type_041a5a(state4, record); return;
    case 0x041AE2: object_type_041ae2(state4, record); return;
    case 0x041BB2: object_type_041bb2(state4, record); return;
    case 0x041BF6: object_type_041bf6(state4, record); return;
    case 0x041C62: object_type_041c62(state4, record); return;
    case 0x041CBE: object_type_041cbe(state4, record); return;
    case 0x041D66: object_type_041d66(state4, record); return;
    case 0x041E1A: object_type_041e1a(state4, record); return;
    case 0x041E74: object_type_041e74(state4, record); return;
    case 0x041FFA: object_type_041ffa(state4, record); return;
    case 0x042134: object_type_042134(state4, record); return;
    case 0x04222E: object_type_04222e(state4, record); return;
    case 0x042294: object_type_042294(state4, record); return;
    case 0x0422B0: object_type_0422b0(state4, record); return;
    case 0x04233C: object_type_04233c(state4, record); return;
    case 0x04238C: object_type_04238c(state4, record); return;
    case 0x0423B0: object_type_0423b0(state4, record); return;
    case 0x042400: object_type_042400(state4, record); return;
    case 0x042570: object_type_042570(state4, record); return;
    case 0x0425C4: object_type_0425c4(state4, record); return;
    case 0x0426C8: object_type_0426c8(state4, record); return;
    case 0x04278C: object_type_04278c(state4, record); return;
    case 0x042968: object_type_042968(state4, record); return;
    case 0x042A62: object_type_042a62(state4, record); return;
    case 0x042AAA: object_type_042aaa(state4, record); return;
    // These addresses fall between 0x023BB2 and 0x024818 above and are listed apart only as a
    // group. Order has no influence on the result, because the compiler rejects a switch with the
    // same label twice.
    case 0x023DDA: enemy_type_023dda(state4, record); return;
    case 0x023DFA: enemy_type_023dfa(state4, record); return;
    case 0x023E16: enemy_type_023e16(state4, record); return;
    case 0x023E32: enemy_type_023e32(state4, record); return;
    case 0x023E62: enemy_type_023e62(state4, record); return;
    case 0x023FEC: enemy_type_023fec(state4, record); return;
    case 0x024008: enemy_type_024008(state4, record); return;
    case 0x0240AC: enemy_type_0240ac(state4, record); return;
    case 0x0240C0: enemy_type_0240c0(state4, record); return;
    case 0x0240D4: enemy_type_0240d4(state4, record); return;
    case 0x024150: enemy_type_024150(state4, record); return;
    case 0x024164: enemy_type_024164(state4, record); return;
    case 0x0243E2: enemy_type_0243e2(state4, record); return;
    case 0x024402: enemy_type_024402(state4, record); return;
    case 0x0244F6: enemy_type_0244f6(state4, record); return;
    case 0x02459C: enemy_type_02459c(state4, record); return;
    // This group is spread among the addresses above: 0x020E76, for one, lies between 0x020ABE and
    // 0x02153E. Look for an address in all the groups before adding it. The calls take the same
    // two arguments as the others.
    case 0x020E76: boss_type_020e76(state4, record); return;
    case 0x02194A: boss_type_02194a(state4, record); return;
    case 0x0221C2: boss_type_0221c2(state4, record); return;
    case 0x022FA8: boss_type_022fa8(state4, record); return;
    case 0x027852: boss_type_027852(state4, record); return;
    case 0x028676: boss_type_028676(state4, record); return;
    case 0x028692: boss_type_028692(state4, record); return;
    case 0x0291B8: boss_type_0291b8(state4, record); return;
    case 0x0299C2: boss_type_0299c2(state4, record); return;
    // Also taken for a routine address of 0, so a type without a listed routine leaves its record
    // untouched by this call.
    default: return;
    }
}
