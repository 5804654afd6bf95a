float halvane_rogue_volume 0.3
int halvane_rogue_music 0
float halvane_rogue_sfx_volume 0.2
int halvane_rogue_shake 0
int halvane_rogue_reduce_flashes 1
int halvane_rogue_fullscreen 1
int halvane_rogue_touch_controls 2
int halvane_rogue_hints 0
