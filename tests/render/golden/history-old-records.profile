string halvane_rogue_records N;9;140;1325;2;1;12-24|E;7;96;903;0;0;12-20|N;4;37;512;1;0;03-07
