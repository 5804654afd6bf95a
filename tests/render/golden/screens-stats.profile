# Twenty-three counted runs: four won, the rest lost to the kinds in the "倒于" column (one abandoned);
# seven kinds of boons taken; five days of the daily challenge in the last thirty (a win, three losses and
# one attempt that never ended).
int halvane_rogue_stats.runs 23
int halvane_rogue_stats.wins 4
int halvane_rogue_stats.best_depth 9
int halvane_rogue_stats.fastest_win 1325
int halvane_rogue_stats.kills 1184
int halvane_rogue_stats.time 20345
int halvane_rogue_stats.kills.0 512
int halvane_rogue_stats.kills.1 140
int halvane_rogue_stats.kills.2 133
int halvane_rogue_stats.kills.3 61
int halvane_rogue_stats.kills.4 9
int halvane_rogue_stats.kills.5 88
int halvane_rogue_stats.kills.6 97
int halvane_rogue_stats.kills.7 130
int halvane_rogue_stats.kills.8 5
int halvane_rogue_stats.kills.9 4
int halvane_rogue_stats.deaths.0 3
int halvane_rogue_stats.deaths.1 4
int halvane_rogue_stats.deaths.3 2
int halvane_rogue_stats.deaths.4 3
int halvane_rogue_stats.deaths.6 5
int halvane_rogue_stats.deaths.8 1
int halvane_rogue_stats.deaths.other 1
int halvane_rogue_stats.boons.0 19
int halvane_rogue_stats.boons.5 14
int halvane_rogue_stats.boons.11 12
int halvane_rogue_stats.boons.8 6
int halvane_rogue_stats.boons.2 9
int halvane_rogue_stats.boons.3 4
int halvane_rogue_stats.boons.12 2
string halvane_rogue_daily.2026-01-01 7;96;903;0;1
string halvane_rogue_daily.2025-12-31 9;140;1325;1;1
string halvane_rogue_daily.2025-12-29 3;30;400;0;1
string halvane_rogue_daily.2025-12-20 0;0;0;0;0
string halvane_rogue_daily.2025-12-12 5;60;700;0;1
