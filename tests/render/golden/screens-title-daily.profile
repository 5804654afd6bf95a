# Today (the runner's 2026-01-01) the daily challenge was lost on depth 7; the record board holds it with
# a seeded run.
string halvane_rogue_records N;9;140;1325;1;1;12-28|D;7;96;903;0;0;01-01|S;4;37;512;2;0;12-30|N;2;9;100;0;0;12-27
string halvane_rogue_daily.2026-01-01 7;96;903;0;1
