/*
 * Holds two fixed behaviour tables that pair each mode number with its handler's address; each is
 * built on the first call and shared by reference afterwards.
 */
#include "runtime/tests/host/behaviour_table_data.h"

const behaviour_table& behaviour_table_01bdd8()
{
    static const behaviour_table table{
        behaviour_01bdd8,
        {{0, 0x01BDFC}, {1, 0x01BF10}, {2, 0x01BFC8}, {3, 0x01C084}, {4, 0x01C140}, {5, 0x01C210}, {6, 0x01C258},
         {7, 0x01C28E}, {8, 0x01C35A}}};
    return table;
}

const behaviour_table& behaviour_table_0205e0()
{
    static const behaviour_table table{
        behaviour_0205e0, {{0, 0x0205F4}, {1, 0x0206A4}, {2, 0x020738}, {3, 0x0207E0}, {4, 0x020888}}};
    return table;
}
