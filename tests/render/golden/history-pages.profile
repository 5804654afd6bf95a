# Twelve runs: three pages of the history, five a page, the last with two.
int halvane_rogue_history.count 12
string halvane_rogue_history.0 h1;1;2025-12-02;E;1000003;2;7;95;0;L3;1,2;;;run
string halvane_rogue_history.1 h1;2;2025-12-03;S;2000006;3;14;190;0;A;2,4,6;auto-20260103-120002-d3-x.hvr;;run
string halvane_rogue_history.2 h1;3;2025-12-04;SE;3000009;4;21;285;0;L;3,6,9,12;;;run
string halvane_rogue_history.3 h1;4;2025-12-05;D;4000012;5;28;380;0;L0;4,8,12,3,7;auto-20260105-120004-d5-x.hvr;;run
string halvane_rogue_history.4 h1;5;2025-12-06;P;5000015;6;35;475;0;L9;5;;;run
string halvane_rogue_history.5 h1;6;2025-12-07;N;6000018;7;42;570;0;W;6,12;auto-20260107-120006-d7-x.hvr;;run
string halvane_rogue_history.6 h1;7;2025-12-08;E;7000021;8;49;665;0;L3;7,1,8;;;run
string halvane_rogue_history.7 h1;8;2025-12-09;S;8000024;9;56;760;0;A;8,3,11,6;auto-20260109-120008-d9-x.hvr;;run
string halvane_rogue_history.8 h1;9;2025-12-10;SE;9000027;1;63;855;0;L;9,5,1,10,6;;;run
string halvane_rogue_history.9 h1;10;2025-12-11;D;10000030;2;70;950;0;L0;10;auto-20260111-120010-d2-x.hvr;;run
string halvane_rogue_history.10 h1;11;2025-12-12;P;11000033;3;77;1045;0;L9;11,9;;;run
string halvane_rogue_history.11 h1;12;2025-12-13;N;12000036;4;84;1140;0;W;12,11,10;auto-20260113-120012-d4-x.hvr;;run
