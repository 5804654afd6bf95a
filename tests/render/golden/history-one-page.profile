# Four runs of every kind: a lost normal run with its automatic replay, a daily challenge won (its
# replay since dropped), an abandoned seeded run and an endless run the player saved a replay of.
int halvane_rogue_history.count 4
string halvane_rogue_history.3 h1;4;2026-01-01;N;123456789;4;37;512;1;L1;0,5,5,11;auto-20260101-101500-d4-death.hvr;;run
string halvane_rogue_history.2 h1;3;2025-12-31;D;-1948465921;9;140;1325;0;W;2,3,3,8,12,0,0;auto-20251231-200000-d9-victory.hvr;;run
string halvane_rogue_history.1 h1;2;2025-12-31;S;42;2;11;186;1;A;6;;;run
string halvane_rogue_history.0 h1;1;2025-12-30;E;987654321;12;290;2410;1;L8;1,4,4,4,7,9,10,10,12,2,3,5,6,11;auto-20251230-220000-d12-death.hvr;20251230-220000-d12-death.hvr;run
