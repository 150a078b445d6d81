#include "dustmoor/types/object_types.h"

// 0x020ABE
void object_type_020abe(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02153E
void object_type_02153e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02164A
void object_type_02164a(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02215C
void object_type_02215c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x022D3E
void object_type_022d3e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x022DE0
void object_type_022de0(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x022E88
void object_type_022e88(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023580
void object_type_023580(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0235AC
void object_type_0235ac(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0235D8
void object_type_0235d8(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023620
void object_type_023620(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02364C
void object_type_02364c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023678
void object_type_023678(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0236A4
void object_type_0236a4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0236D0
void object_type_0236d0(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0236FC
void object_type_0236fc(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023728
void object_type_023728(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023B80
void object_type_023b80(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023BB2
void object_type_023bb2(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024818
void object_type_024818(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025910
void object_type_025910(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02592C
void object_type_02592c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02595C
void object_type_02595c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025978
void object_type_025978(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025BBC
void object_type_025bbc(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025BD4
void object_type_025bd4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025BEC
void object_type_025bec(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025C04
void object_type_025c04(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025C1C
void object_type_025c1c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025C34
void object_type_025c34(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x025C4C
void object_type_025c4c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0263A0
void object_type_0263a0(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0263B4
void object_type_0263b4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0263F6
void object_type_0263f6(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x028624
void object_type_028624(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x028EE4
void object_type_028ee4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x028F8C
void object_type_028f8c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x028FF8
void object_type_028ff8(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x029028
void object_type_029028(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x029040
void object_type_029040(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02B17C
void object_type_02b17c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02B332
void object_type_02b332(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x040FE2
void object_type_040fe2(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041038
void object_type_041038(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x04106E
void object_type_04106e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0410A6
void object_type_0410a6(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0410DE
void object_type_0410de(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041144
void object_type_041144(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041168
void object_type_041168(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x04120A
void object_type_04120a(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041256
void object_type_041256(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0413A8
void object_type_0413a8(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0413C6
void object_type_0413c6(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0413E4
void object_type_0413e4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0414E8
void object_type_0414e8(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x04157E
void object_type_04157e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041618
void object_type_041618(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0419F8
void object_type_0419f8(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041A5A
void object_type_041a5a(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041AE2
void object_type_041ae2(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041BB2
void object_type_041bb2(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041BF6
void object_type_041bf6(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041C62
void object_type_041c62(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041CBE
void object_type_041cbe(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041D66
void object_type_041d66(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041E1A
void object_type_041e1a(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041E74
void object_type_041e74(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x041FFA
void object_type_041ffa(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x042134
void object_type_042134(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x04222E
void object_type_04222e(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x042294
void object_type_042294(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0422B0
void object_type_0422b0(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x04233C
void object_type_04233c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x04238C
void object_type_04238c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0423B0
void object_type_0423b0(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x042400
void object_type_042400(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x042570
void object_type_042570(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0425C4
void object_type_0425c4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0426C8
void object_type_0426c8(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x04278C
void object_type_04278c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x042968
void object_type_042968(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x042A62
void object_type_042a62(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x042AAA
void object_type_042aaa(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023DDA
void enemy_type_023dda(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023DFA
void enemy_type_023dfa(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023E16
void enemy_type_023e16(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023E32
void enemy_type_023e32(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023E62
void enemy_type_023e62(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x023FEC
void enemy_type_023fec(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024008
void enemy_type_024008(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0240AC
void enemy_type_0240ac(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0240C0
void enemy_type_0240c0(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0240D4
void enemy_type_0240d4(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024150
void enemy_type_024150(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024164
void enemy_type_024164(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0243E2
void enemy_type_0243e2(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x024402
void enemy_type_024402(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x0244F6
void enemy_type_0244f6(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02459C
void enemy_type_02459c(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
void scene_horse_rider(uint32_t /*state4*/, uint32_t /*record*/) {} // not built yet
// 0x02394C
void wait_for_hit_02394c(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x023992
void wait_for_hit_023992(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
// 0x0241BA
void set_countdown_32_to_4(uint32_t /*head*/, uint32_t /*operands*/) {} // not built yet
