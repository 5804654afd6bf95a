int halvane_rogue_shards 45
int halvane_rogue_ascension 2
int halvane_rogue_bestDepth 7
int halvane_rogue_meta0 1
int halvane_rogue_meta1 3
int halvane_rogue_meta3 2
