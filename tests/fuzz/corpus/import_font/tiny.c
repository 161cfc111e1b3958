/* Size: 8 px, Bpp: 2 */
#ifdef LV_LVGL_H_INCLUDE_SIMPLE
#include "lvgl.h"
#else
#include "lvgl/lvgl.h"
#endif
#ifndef tiny
#define tiny 1
#endif
#if tiny
static LV_ATTRIBUTE_LARGE_CONST const uint8_t glyph_bitmap[] = {
    /* U+0041 "A" 2 x 2: 3 1 / 2 0 */
    0xD8,
    /* U+0043 "C" 1 x 3: 3 3 3 */
    0xFC,
    /* U+4E00 "一" 4 x 1: 1 2 3 0 */
    0x6C
};
static const lv_font_fmt_txt_glyph_dsc_t glyph_dsc[] = {
    {.bitmap_index = 0, .adv_w = 0, .box_w = 0, .box_h = 0, .ofs_x = 0, .ofs_y = 0} /* id = 0 reserved */,
    {.bitmap_index = 0, .adv_w = 48, .box_w = 2, .box_h = 2, .ofs_x = 0, .ofs_y = 0},
    {.bitmap_index = 1, .adv_w = 40, .box_w = 1, .box_h = 3, .ofs_x = 1, .ofs_y = -1},
    {.bitmap_index = 2, .adv_w = 72, .box_w = 4, .box_h = 1, .ofs_x = -1, .ofs_y = 2}
};
static const uint8_t glyph_id_ofs_list_0[] = {
    0, 0, 1
};
static const uint16_t unicode_list_1[] = {
    0x0
};
static const uint16_t glyph_id_ofs_list_1[] = {
    2
};
static const lv_font_fmt_txt_cmap_t cmaps[] =
{
    {
        .range_start = 65, .range_length = 3, .glyph_id_start = 1,
        .unicode_list = NULL, .glyph_id_ofs_list = glyph_id_ofs_list_0, .list_length = 3, .type = LV_FONT_FMT_TXT_CMAP_FORMAT0_FULL
    },
    {
        .range_start = 19968, .range_length = 1, .glyph_id_start = 1,
        .unicode_list = unicode_list_1, .glyph_id_ofs_list = glyph_id_ofs_list_1, .list_length = 1, .type = LV_FONT_FMT_TXT_CMAP_SPARSE_FULL
    }
};
static const uint8_t kern_pair_glyph_ids[] = {
    1, 2,
    2, 3
};
static const int8_t kern_pair_values[] = {
    -16, 24
};
static const lv_font_fmt_txt_kern_pair_t kern_pairs = {
    .glyph_ids = kern_pair_glyph_ids,
    .values = kern_pair_values,
    .pair_cnt = 2,
    .glyph_ids_size = 0
};
#if LVGL_VERSION_MAJOR >= 8
static const lv_font_fmt_txt_dsc_t font_dsc = {
#else
static lv_font_fmt_txt_dsc_t font_dsc = {
#endif
    .glyph_bitmap = glyph_bitmap,
    .glyph_dsc = glyph_dsc,
    .cmaps = cmaps,
    .kern_dsc = &kern_pairs,
    .kern_scale = 16,
    .cmap_num = 2,
    .bpp = 2,
    .kern_classes = 0,
    .bitmap_format = 0,
#if LVGL_VERSION_MAJOR == 8
    .cache = &cache
#endif
};
#if LVGL_VERSION_MAJOR >= 8
const lv_font_t tiny = {
#else
lv_font_t tiny = {
#endif
    .get_glyph_dsc = lv_font_get_glyph_dsc_fmt_txt,
    .get_glyph_bitmap = lv_font_get_bitmap_fmt_txt,
    .line_height = 8,
    .base_line = 2,
    .dsc = &font_dsc,
    .user_data = NULL,
};
#endif /*#if tiny*/
