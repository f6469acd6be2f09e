<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>cli</name>
    <message>
        <source>standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot read the list %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the list %1 names no file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>-0 goes with --files-from</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 takes a number from %2 to %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--gif-palette takes adaptive, system or web</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no such file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a folder, not a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot be read: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--bmp-bits takes 1, 4, 8, 16, 24 or 32</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: not a picture file, skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a picture file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: lumtrex-cli edit --settings FILE.json [--save new|overwrite|dir:PATH] [--quality 0..100]
                        [--gif-palette adaptive|system|web] [--no-trash] FILE...
       lumtrex-cli edit --print-defaults</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--save dir:PATH needs an existing folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--save takes new, overwrite or dir:PATH</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: cannot read the settings file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: lumtrex-cli gif-frames FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the file name has no extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the file name has no extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not an animated GIF</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: lumtrex-cli gif [--delay N] [--gif-palette adaptive|system|web] -o OUT FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no picture could be loaded; nothing written</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: lumtrex-cli info [--verify] FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: lumtrex-cli rename --name TEMPLATE [--ext TEMPLATE] [--start N|LETTERS] [--step N] [--letters]
                          [--case upper|lower|name-upper|name-lower|ext-upper|ext-lower] [--dry-run] FILE...
       lumtrex-cli rename --undo JOURNAL</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>restored %1 names</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--start takes letters A-Z</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--start takes an integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--step takes an integer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>nothing renamed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the new name is already taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>another entry gets the same new name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>journal: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no journal written: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: lumtrex-cli resize --size WxH [--keep-ratio area|resolution] [--filter smooth|sharp|jagged] [--quality 1..100] [--gif-palette adaptive|system|web] [--overwrite] [--no-trash] FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--size takes WIDTHxHEIGHT in pixels, for example 800x600</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--keep-ratio takes area or resolution</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--filter takes smooth, sharp or jagged</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: not a BMP, JPEG, Targa or GIF file, skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a BMP, JPEG, Targa or GIF file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: lumtrex-cli rotate cw|ccw|flip-h|flip-v [--no-trash] FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: not a picture the transforms take, skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a picture the transforms take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not taken</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: lumtrex-cli stills sheet|frames|gif [--start N] [--end N] [--interval N] [--width N] [--height N]
                          [--rows N] [--cols N] [--gap N] [--gif-palette adaptive|system|web] -o DIR FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: not a movie (%2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a movie (%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>(end - start) / interval is 0: nothing to take</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>lumtrex-cli: unknown command &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>0/%1 files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 files in %2 s: %3 done</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, %1 skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1/%2 files, %3 files/s</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, %1 left</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>usage: lumtrex-cli convert --to jpeg|bmp|tga|gif|png|webp|avif|heic|jxl|tiff [--quality 1..100] [--lossless] [--speed 0..10] [--bmp-bits 1|4|8|16|24|32] [--gif-palette adaptive|system|web] [--to-srgb] [--overwrite] [--no-trash] FILE...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage: lumtrex-cli COMMAND [OPTIONS] FILE...

Commands:
  info [--verify] FILE...           width, height, depth and photo time of each picture
  convert --to jpeg|bmp|tga|gif|png|webp|avif|heic|jxl|tiff [--quality 1..100] [--lossless]
          [--speed 0..10] [--bmp-bits 1|4|8|16|24|32]
          [--gif-palette adaptive|system|web] [--to-srgb] [--overwrite] [--no-trash] FILE...
                                    write each picture again in another format
  resize --size WxH [--keep-ratio area|resolution] [--filter smooth|sharp|jagged]
         [--quality 1..100] [--gif-palette adaptive|system|web] [--overwrite] [--no-trash] FILE...
                                    write each picture again at another size
  rotate cw|ccw|flip-h|flip-v [--no-trash] FILE...
                                    rotate or mirror each picture in place
  gif-frames FILE...                write every frame of each animated GIF as a BMP
  gif [--delay N] [--gif-palette adaptive|system|web] -o OUT FILE...
                                    one animated GIF from the pictures in order
  edit --settings FILE.json [--save new|overwrite|dir:PATH] [--quality 0..100]
       [--gif-palette adaptive|system|web] [--no-trash] FILE...  (or edit --print-defaults)
                                    the editor&apos;s batch run: stamps, watermarks, effects, crop, borders
  rename --name TEMPLATE [--ext TEMPLATE] [--start N|LETTERS] [--step N] [--letters]
         [--case upper|lower|name-upper|name-lower|ext-upper|ext-lower] [--dry-run] FILE...
         (or rename --undo JOURNAL)
                                    rename from templates, never replacing; undo from the journal
  stills sheet|frames|gif [--start N] [--end N] [--interval N] [--width N] [--height N]
         [--rows N] [--cols N] [--gap N] [--gif-palette adaptive|system|web] -o DIR FILE...
                                    contact sheets, numbered stills or one GIF from movies
                                    (.mp4 .m4v .mov .mkv .webm .wmv .flv .3gp .ts .avi .mpeg .mpg .vob);
                                    positions are frame numbers, 0 the first frame shown

Options of every command:
  --files-from LIST                 the files named in LIST as well (&quot;-&quot;: standard input),
                                    one a line; each name is taken byte for byte
  -0                                the names in LIST end with a NUL byte, not a line end
  --json                            one JSON object a line on standard output for each file:
                                    &quot;input&quot;, &quot;status&quot; (ok, failed or skipped), &quot;output&quot; and
                                    &quot;reason&quot; (info: &quot;width&quot;, &quot;height&quot;, &quot;bits&quot;, &quot;depth&quot;,
                                    &quot;photo_time&quot;); messages stay on standard error. A name
                                    that is no valid UTF-8 shows U+FFFD in &quot;input&quot; or
                                    &quot;output&quot;, and its bytes follow in &quot;input_bytes&quot; or
                                    &quot;output_bytes&quot;: every byte outside ! to ~, and %, as %XX

convert, resize, rotate and edit take --jobs N to work on N files at once.
A file they replace goes to the desktop&apos;s Trash first, where a file manager can
restore it; --no-trash replaces it outright. When the Trash cannot take the file,
it is not replaced.
A file name that begins with a dash can be given after &quot;--&quot;.
info reads only the headers where the format allows, which makes it fast and safe
on any file; a file whose pixel data is damaged can pass it. info --verify
decodes all the pixels as well and fails such files.
On a terminal, a run over more than one file shows a progress line on standard
error (done / total, files per second, time left), never with --json.

Exit status, the same for every command:
  0  every file done
  1  some file failed or was skipped; the other files were done
  2  bad usage or settings (a list that cannot be read or names no file too);
     nothing touched
</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no frame</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>不能识别的格式或者有其它程序正使用此文件，打开出错！</source>
        <translation>Unrecognised format, or another program is using this file: it cannot be opened!</translation>
    </message>
    <message>
        <source>保存失败！文件属性可能为只读或磁盘空间不足。请检查！</source>
        <translation>Saving failed! The file may be read-only or the disk full. Please check!</translation>
    </message>
    <message>
        <source>原文件无法放入回收站，未被覆盖：%1</source>
        <translation>The original file could not be put in the Trash and was not overwritten: %1</translation>
    </message>
    <message>
        <source>新文件名太长（超过%1字节），不能保存：%2</source>
        <translation>The new file name is too long (over %1 bytes) and cannot be saved: %2</translation>
    </message>
    <message>
        <source>图片文件%1出错,此图片将不被处理!</source>
        <translation>Error in picture file %1; this picture will not be processed!</translation>
    </message>
    <message>
        <source>Targa image: 1 or 4 bit color depth not allowed. Convert to 256 colors?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unknown picture file extension (.%1)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>file too large: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>empty file: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no decoder for .%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no extension</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the link leads to no file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>target is read-only</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件打开出错！</source>
        <translation>Error opening the file!</translation>
    </message>
    <message>
        <source>宽或高不能为零!</source>
        <translation>Width or height cannot be zero!</translation>
    </message>
    <message>
        <source>选中的不是GIF文件!</source>
        <translation>The selected file is not a GIF file!</translation>
    </message>
    <message>
        <source>选中的GIF不是动态的,不需要导出!</source>
        <translation>The selected GIF is not animated; there is nothing to export!</translation>
    </message>
    <message>
        <source>图片序列导出成功，保存在以GIF文件名新建目录下!</source>
        <translation>The frames were exported into a new folder named after the GIF file!</translation>
    </message>
    <message>
        <source>GIF文件导出错误!</source>
        <translation>Error exporting the GIF file!</translation>
    </message>
    <message>
        <source>GIF动画需要两张以上图片组成!</source>
        <translation>A GIF animation needs two or more pictures!</translation>
    </message>
    <message>
        <source>图片没有任何改变!请将相关设置生效</source>
        <translation>The pictures would not change at all! Please switch on the settings to apply</translation>
    </message>
    <message>
        <source>该日期格式不能被识别！</source>
        <translation>This date format cannot be recognised!</translation>
    </message>
    <message>
        <source>边框文件不存在!</source>
        <translation>The frame file does not exist!</translation>
    </message>
    <message>
        <source>选择的边框文件无效!</source>
        <translation>The chosen frame file is not valid!</translation>
    </message>
    <message>
        <source>%1: the crop rectangle leaves nothing of the picture; not saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: nothing was rendered (out of memory); not saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: not a .tga, .bmp, .jpg, .jpeg or .gif file, skipped</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the animation is too large</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of memory while rendering a frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>out of memory while reducing a frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所选文件中没有发现可识别的影片！</source>
        <translation>No recognisable movie was found among the selected files!</translation>
    </message>
    <message>
        <source>该影片不能被识别！</source>
        <translation>This movie cannot be recognised!</translation>
    </message>
    <message>
        <source>所有图片生成完毕！</source>
        <translation>All pictures have been made!</translation>
    </message>
    <message>
        <source>缩图尺寸过大，内存不足，无法生成！</source>
        <translation>The contact sheet is too large for the memory and cannot be made!</translation>
    </message>
    <message>
        <source>文件名没有变动,可能会出现重名!</source>
        <translation>The file names do not change; names may repeat!</translation>
    </message>
    <message>
        <source>有 %1 个文件显示为同一名称，无法区分</source>
        <translation>%1 files show as the same name and cannot be told apart</translation>
    </message>
    <message>
        <source>模板含有控制字符（如换行），不能用于文件名</source>
        <translation>The template holds control characters (such as a line break) and cannot be used for file names</translation>
    </message>
    <message>
        <source>新名称为空</source>
        <translation>The new name is empty</translation>
    </message>
    <message>
        <source>新名称“%1”不能用作文件名</source>
        <translation>The new name “%1” cannot be used as a file name</translation>
    </message>
    <message>
        <source>新名称“%1”含有“/”</source>
        <translation>The new name “%1” contains “/”</translation>
    </message>
    <message>
        <source>新名称含有空字符</source>
        <translation>The new name contains a NUL character</translation>
    </message>
    <message>
        <source>新名称长 %1 字节，超过文件系统允许的 %2 字节</source>
        <translation>The new name is %1 bytes long, more than the %2 bytes the file system allows</translation>
    </message>
    <message>
        <source>无法建立文件夹 %1</source>
        <translation>Cannot create the folder %1</translation>
    </message>
    <message>
        <source>无法读取改名记录 %1：%2</source>
        <translation>Cannot read the rename journal %1: %2</translation>
    </message>
    <message>
        <source>无法识别的记录行：%1</source>
        <translation>Unrecognised journal line: %1</translation>
    </message>
    <message>
        <source>“%1”已不存在，未恢复</source>
        <translation>“%1” no longer exists; not restored</translation>
    </message>
    <message>
        <source>“%1”在改名后已被更换，未恢复</source>
        <translation>“%1” was replaced after the rename; not restored</translation>
    </message>
    <message>
        <source>“%1”无法恢复为“%2”：%3</source>
        <translation>“%1” cannot be restored to “%2”: %3</translation>
    </message>
    <message>
        <source>%1；文件留在临时名称 %2</source>
        <translation>%1; the file stays under the temporary name %2</translation>
    </message>
    <message>
        <source>目标名称已存在</source>
        <translation>The target name already exists</translation>
    </message>
    <message>
        <source>回收站 %1 无法使用（%2）</source>
        <translation>The Trash %1 cannot be used (%2)</translation>
    </message>
    <message>
        <source>文件所在的文件系统（%1）上没有回收站，也无法建立（%2）</source>
        <translation>The file&apos;s file system (%1) has no Trash, and none can be made (%2)</translation>
    </message>
    <message>
        <source>回收站所在的磁盘已满</source>
        <translation>The Trash&apos;s disk is full</translation>
    </message>
    <message>
        <source>回收站与文件不在同一文件系统上</source>
        <translation>The Trash is not on the file&apos;s file system</translation>
    </message>
    <message>
        <source>无法放入回收站 %1（%2）</source>
        <translation>Cannot put the file in the Trash %1 (%2)</translation>
    </message>
    <message>
        <source>色深：1位(单色)</source>
        <translation>Colour depth: 1 bit (monochrome)</translation>
    </message>
    <message>
        <source>色深：4位(16色)</source>
        <translation>Colour depth: 4 bits (16 colours)</translation>
    </message>
    <message>
        <source>色深：8位(256色)</source>
        <translation>Colour depth: 8 bits (256 colours)</translation>
    </message>
    <message>
        <source>色深：15位(高彩色)</source>
        <translation>Colour depth: 15 bits (high colour)</translation>
    </message>
    <message>
        <source>色深：16位(高彩色)</source>
        <translation>Colour depth: 16 bits (high colour)</translation>
    </message>
    <message>
        <source>色深：24位(真彩色)</source>
        <translation>Colour depth: 24 bits (true colour)</translation>
    </message>
    <message>
        <source>色深：32位(真彩色)</source>
        <translation>Colour depth: 32 bits (true colour)</translation>
    </message>
    <message>
        <source>色深：未知</source>
        <translation>Colour depth: unknown</translation>
    </message>
    <message>
        <source>not a JSON document: %1 (at byte %2)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the settings must be a JSON object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown key</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be true or false</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be a text</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be a whole number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be a number or the text of one</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be a number</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be from %1 to %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be a number (percent of the picture size)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be [red, green, blue]</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be [red, green, blue], each from 0 to 255</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be one of %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>should be a list of whole numbers</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
