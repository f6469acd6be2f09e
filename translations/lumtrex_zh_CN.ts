<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>cli</name>
    <message>
        <source>standard input</source>
        <translation>标准输入</translation>
    </message>
    <message>
        <source>cannot read the list %1: %2</source>
        <translation>无法读取列表 %1：%2</translation>
    </message>
    <message>
        <source>the list %1 names no file</source>
        <translation>列表 %1 中没有文件</translation>
    </message>
    <message>
        <source>option %1 needs a value</source>
        <translation>选项 %1 需要一个值</translation>
    </message>
    <message>
        <source>unknown option %1</source>
        <translation>未知选项 %1</translation>
    </message>
    <message>
        <source>-0 goes with --files-from</source>
        <translation>-0 只能与 --files-from 一起使用</translation>
    </message>
    <message>
        <source>%1 takes a number from %2 to %3</source>
        <translation>%1 只能取 %2 到 %3 之间的数字</translation>
    </message>
    <message>
        <source>--gif-palette takes adaptive, system or web</source>
        <translation>--gif-palette 只能取 adaptive、system 或 web</translation>
    </message>
    <message>
        <source>no such file</source>
        <translation>文件不存在</translation>
    </message>
    <message>
        <source>a folder, not a file</source>
        <translation>这是文件夹，不是文件</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>cannot be read: </source>
        <translation>无法读取：</translation>
    </message>
    <message>
        <source>--bmp-bits takes 1, 4, 8, 16, 24 or 32</source>
        <translation>--bmp-bits 只能取 1、4、8、16、24 或 32</translation>
    </message>
    <message>
        <source>%1: not a picture file, skipped</source>
        <translation>%1: 不是图片文件，已跳过</translation>
    </message>
    <message>
        <source>not a picture file</source>
        <translation>不是图片文件</translation>
    </message>
    <message>
        <source>usage: lumtrex-cli edit --settings FILE.json [--save new|overwrite|dir:PATH] [--quality 0..100]
                        [--gif-palette adaptive|system|web] [--no-trash] FILE...
       lumtrex-cli edit --print-defaults</source>
        <translation>用法：lumtrex-cli edit --settings 设置文件.json [--save new|overwrite|dir:路径] [--quality 0..100]
                        [--gif-palette adaptive|system|web] [--no-trash] 文件...
      lumtrex-cli edit --print-defaults</translation>
    </message>
    <message>
        <source>--save dir:PATH needs an existing folder</source>
        <translation>--save dir:路径 需要一个已有的文件夹</translation>
    </message>
    <message>
        <source>--save takes new, overwrite or dir:PATH</source>
        <translation>--save 只能取 new、overwrite 或 dir:路径</translation>
    </message>
    <message>
        <source>%1: cannot read the settings file</source>
        <translation>%1: 无法读取设置文件</translation>
    </message>
    <message>
        <source>usage: lumtrex-cli gif-frames FILE...</source>
        <translation>用法：lumtrex-cli gif-frames 文件...</translation>
    </message>
    <message>
        <source>%1: the file name has no extension</source>
        <translation>%1: 文件名没有扩展名</translation>
    </message>
    <message>
        <source>the file name has no extension</source>
        <translation>文件名没有扩展名</translation>
    </message>
    <message>
        <source>not an animated GIF</source>
        <translation>不是GIF动画</translation>
    </message>
    <message>
        <source>usage: lumtrex-cli gif [--delay N] [--gif-palette adaptive|system|web] -o OUT FILE...</source>
        <translation>用法：lumtrex-cli gif [--delay 数] [--gif-palette adaptive|system|web] -o 输出文件 文件...</translation>
    </message>
    <message>
        <source>%1: out of memory</source>
        <translation>%1: 内存不足</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>no picture could be loaded; nothing written</source>
        <translation>没有能读入的图片，未写入任何文件</translation>
    </message>
    <message>
        <source>usage: lumtrex-cli info [--verify] FILE...</source>
        <translation>用法：lumtrex-cli info [--verify] 文件...</translation>
    </message>
    <message>
        <source>usage: lumtrex-cli rename --name TEMPLATE [--ext TEMPLATE] [--start N|LETTERS] [--step N] [--letters]
                          [--case upper|lower|name-upper|name-lower|ext-upper|ext-lower] [--dry-run] FILE...
       lumtrex-cli rename --undo JOURNAL</source>
        <translation>用法：lumtrex-cli rename --name 名称模板 [--ext 扩展名模板] [--start 数|字母] [--step 数] [--letters]
                          [--case upper|lower|name-upper|name-lower|ext-upper|ext-lower] [--dry-run] 文件...
      lumtrex-cli rename --undo 改名记录</translation>
    </message>
    <message>
        <source>restored %1 names</source>
        <translation>已恢复 %1 个名称</translation>
    </message>
    <message>
        <source>--start takes letters A-Z</source>
        <translation>--start 只能取字母 A-Z</translation>
    </message>
    <message>
        <source>--start takes an integer</source>
        <translation>--start 只能取整数</translation>
    </message>
    <message>
        <source>--step takes an integer</source>
        <translation>--step 只能取整数</translation>
    </message>
    <message>
        <source>nothing renamed</source>
        <translation>没有改名任何文件</translation>
    </message>
    <message>
        <source>the new name is already taken</source>
        <translation>新名称已被占用</translation>
    </message>
    <message>
        <source>another entry gets the same new name</source>
        <translation>另一项得到相同的新名称</translation>
    </message>
    <message>
        <source>journal: %1</source>
        <translation>改名记录：%1</translation>
    </message>
    <message>
        <source>no journal written: %1</source>
        <translation>未写入改名记录：%1</translation>
    </message>
    <message>
        <source>usage: lumtrex-cli resize --size WxH [--keep-ratio area|resolution] [--filter smooth|sharp|jagged] [--quality 1..100] [--gif-palette adaptive|system|web] [--overwrite] [--no-trash] FILE...</source>
        <translation>用法：lumtrex-cli resize --size 宽x高 [--keep-ratio area|resolution] [--filter smooth|sharp|jagged] [--quality 1..100] [--gif-palette adaptive|system|web] [--overwrite] [--no-trash] 文件...</translation>
    </message>
    <message>
        <source>--size takes WIDTHxHEIGHT in pixels, for example 800x600</source>
        <translation>--size 取以像素计的 宽x高，例如 800x600</translation>
    </message>
    <message>
        <source>--keep-ratio takes area or resolution</source>
        <translation>--keep-ratio 只能取 area 或 resolution</translation>
    </message>
    <message>
        <source>--filter takes smooth, sharp or jagged</source>
        <translation>--filter 只能取 smooth、sharp 或 jagged</translation>
    </message>
    <message>
        <source>%1: not a BMP, JPEG, Targa or GIF file, skipped</source>
        <translation>%1: 不是 BMP、JPEG、Targa 或 GIF 文件，已跳过</translation>
    </message>
    <message>
        <source>not a BMP, JPEG, Targa or GIF file</source>
        <translation>不是 BMP、JPEG、Targa 或 GIF 文件</translation>
    </message>
    <message>
        <source>usage: lumtrex-cli rotate cw|ccw|flip-h|flip-v [--no-trash] FILE...</source>
        <translation>用法：lumtrex-cli rotate cw|ccw|flip-h|flip-v [--no-trash] 文件...</translation>
    </message>
    <message>
        <source>%1: not a picture the transforms take, skipped</source>
        <translation>%1: 不是可以旋转或翻转的图片，已跳过</translation>
    </message>
    <message>
        <source>not a picture the transforms take</source>
        <translation>不是可以旋转或翻转的图片</translation>
    </message>
    <message>
        <source>not taken</source>
        <translation>未处理</translation>
    </message>
    <message>
        <source>usage: lumtrex-cli stills sheet|frames|gif [--start N] [--end N] [--interval N] [--width N] [--height N]
                          [--rows N] [--cols N] [--gap N] [--gif-palette adaptive|system|web] -o DIR FILE...</source>
        <translation>用法：lumtrex-cli stills sheet|frames|gif [--start 数] [--end 数] [--interval 数] [--width 数] [--height 数]
                          [--rows 数] [--cols 数] [--gap 数] [--gif-palette adaptive|system|web] -o 文件夹 文件...</translation>
    </message>
    <message>
        <source>%1: no such folder</source>
        <translation>%1: 文件夹不存在</translation>
    </message>
    <message>
        <source>%1: not a movie (%2)</source>
        <translation>%1: 不是影片（%2），已跳过</translation>
    </message>
    <message>
        <source>not a movie (%1)</source>
        <translation>不是影片（%1）</translation>
    </message>
    <message>
        <source>(end - start) / interval is 0: nothing to take</source>
        <translation>（结束 - 开始）/ 间隔 为 0：没有可截取的帧</translation>
    </message>
    <message>
        <source>lumtrex-cli: unknown command &quot;%1&quot;</source>
        <translation>lumtrex-cli：未知命令“%1”</translation>
    </message>
    <message>
        <source>0/%1 files</source>
        <translation>0/%1 个文件</translation>
    </message>
    <message>
        <source>%1 files in %2 s: %3 done</source>
        <translation>%1 个文件，用时 %2 秒：%3 个完成</translation>
    </message>
    <message>
        <source>, %1 failed</source>
        <translation>，%1 个失败</translation>
    </message>
    <message>
        <source>, %1 skipped</source>
        <translation>，%1 个跳过</translation>
    </message>
    <message>
        <source>%1/%2 files, %3 files/s</source>
        <translation>%1/%2 个文件，每秒 %3 个</translation>
    </message>
    <message>
        <source>, %1 left</source>
        <translation>，剩余 %1</translation>
    </message>
    <message>
        <source>usage: lumtrex-cli convert --to jpeg|bmp|tga|gif|png|webp|avif|heic|jxl|tiff [--quality 1..100] [--lossless] [--speed 0..10] [--bmp-bits 1|4|8|16|24|32] [--gif-palette adaptive|system|web] [--to-srgb] [--overwrite] [--no-trash] FILE...</source>
        <translation>用法：lumtrex-cli convert --to jpeg|bmp|tga|gif|png|webp|avif|heic|jxl|tiff [--quality 1..100] [--lossless] [--speed 0..10] [--bmp-bits 1|4|8|16|24|32] [--gif-palette adaptive|system|web] [--to-srgb] [--overwrite] [--no-trash] 文件...</translation>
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
        <translation>用法：lumtrex-cli 命令 [选项] 文件...

命令：
  info [--verify] 文件...           每张图片的宽、高、色深和拍照时间
  convert --to jpeg|bmp|tga|gif|png|webp|avif|heic|jxl|tiff [--quality 1..100] [--lossless]
          [--speed 0..10] [--bmp-bits 1|4|8|16|24|32]
          [--gif-palette adaptive|system|web] [--to-srgb] [--overwrite] [--no-trash] 文件...
                                    把每张图片另存为其它格式
  resize --size 宽x高 [--keep-ratio area|resolution] [--filter smooth|sharp|jagged]
         [--quality 1..100] [--gif-palette adaptive|system|web] [--overwrite] [--no-trash] 文件...
                                    把每张图片另存为其它尺寸
  rotate cw|ccw|flip-h|flip-v [--no-trash] 文件...
                                    就地旋转或翻转每张图片
  gif-frames 文件...                把每个GIF动画的每一帧存为BMP
  gif [--delay 数] [--gif-palette adaptive|system|web] -o 输出文件 文件...
                                    按顺序把图片做成一个GIF动画
  edit --settings 设置文件.json [--save new|overwrite|dir:路径] [--quality 0..100]
       [--gif-palette adaptive|system|web] [--no-trash] 文件...  （或 edit --print-defaults）
                                    图像修改的批量处理：日期、水印、效果、裁剪、边框
  rename --name 名称模板 [--ext 扩展名模板] [--start 数|字母] [--step 数] [--letters]
         [--case upper|lower|name-upper|name-lower|ext-upper|ext-lower] [--dry-run] 文件...
         （或 rename --undo 改名记录）
                                    按模板改名，从不替换已有名称；按改名记录撤销
  stills sheet|frames|gif [--start 数] [--end 数] [--interval 数] [--width 数] [--height 数]
         [--rows 数] [--cols 数] [--gap 数] [--gif-palette adaptive|system|web] -o 文件夹 文件...
                                    从影片生成缩图、序列静帧或一个GIF动画
                                    （.mp4 .m4v .mov .mkv .webm .wmv .flv .3gp .ts .avi .mpeg .mpg .vob）；
                                    位置是帧序号，0 为显示的第一帧

所有命令都接受的选项：
  --files-from 列表                 同时处理列表中的文件（“-”：标准输入），
                                    每行一个；每个名称按原字节读取
  -0                                列表中的名称以空字节结束，而不是换行
  --json                            在标准输出上为每个文件写一行 JSON 对象：
                                    &quot;input&quot;、&quot;status&quot;（ok、failed 或 skipped）、&quot;output&quot; 和
                                    &quot;reason&quot;（info：“width”、“height”、“bits”、“depth”、
                                    “photo_time”）；消息仍写到标准错误。不是有效 UTF-8 的
                                    名称在 &quot;input&quot; 或 &quot;output&quot; 中显示为 U+FFFD，其字节
                                    另见 &quot;input_bytes&quot; 或 &quot;output_bytes&quot;：! 到 ~ 以外的每个字节
                                    以及 % 都写作 %XX

convert、resize、rotate 和 edit 接受 --jobs 数，同时处理多个文件。
被替换的文件先放入桌面的回收站，可以用文件管理器恢复；
--no-trash 则直接替换。回收站无法接收该文件时，文件不被替换。
以短横线开头的文件名可以写在“--”之后。
info 只在格式允许时读取文件头，因此对任何文件都又快又安全；
像素数据损坏的文件也可能通过。info --verify
还会解码全部像素，并对这样的文件报错。
在终端上处理多个文件时，标准错误上显示一行进度
（已完成 / 总数、每秒文件数、剩余时间），使用 --json 时不显示。

退出状态，所有命令相同：
  0  所有文件都已完成
  1  有文件失败或被跳过；其它文件已完成
  2  用法或设置错误（包括无法读取或没有文件的列表）；
     未改动任何文件
</translation>
    </message>
    <message>
        <source>no frame</source>
        <translation>没有帧</translation>
    </message>
</context>
<context>
    <name>core</name>
    <message>
        <source>不能识别的格式或者有其它程序正使用此文件，打开出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>保存失败！文件属性可能为只读或磁盘空间不足。请检查！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>原文件无法放入回收站，未被覆盖：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新文件名太长（超过%1字节），不能保存：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片文件%1出错,此图片将不被处理!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Targa image: 1 or 4 bit color depth not allowed. Convert to 256 colors?</source>
        <translation>Targa 图片不能是 1 位或 4 位色深。转换为 256 色？</translation>
    </message>
    <message>
        <source>Unknown picture file extension (.%1)</source>
        <translation>未知的图片文件扩展名（.%1）</translation>
    </message>
    <message>
        <source>not a file: %1</source>
        <translation>不是文件：%1</translation>
    </message>
    <message>
        <source>cannot open %1: %2</source>
        <translation>无法打开 %1：%2</translation>
    </message>
    <message>
        <source>file too large: %1</source>
        <translation>文件太大：%1</translation>
    </message>
    <message>
        <source>empty file: %1</source>
        <translation>空文件：%1</translation>
    </message>
    <message>
        <source>out of memory</source>
        <translation>内存不足</translation>
    </message>
    <message>
        <source>no decoder for .%1</source>
        <translation>没有 .%1 文件的解码器</translation>
    </message>
    <message>
        <source>no extension</source>
        <translation>没有扩展名</translation>
    </message>
    <message>
        <source>no frame</source>
        <translation>没有帧</translation>
    </message>
    <message>
        <source>the link leads to no file</source>
        <translation>链接不指向任何文件</translation>
    </message>
    <message>
        <source>not a regular file</source>
        <translation>不是普通文件</translation>
    </message>
    <message>
        <source>target is read-only</source>
        <translation>目标文件只读</translation>
    </message>
    <message>
        <source>文件打开出错！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>宽或高不能为零!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选中的不是GIF文件!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选中的GIF不是动态的,不需要导出!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片序列导出成功，保存在以GIF文件名新建目录下!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GIF文件导出错误!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>GIF动画需要两张以上图片组成!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>图片没有任何改变!请将相关设置生效</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该日期格式不能被识别！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>边框文件不存在!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>选择的边框文件无效!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: the crop rectangle leaves nothing of the picture; not saved</source>
        <translation>%1: 裁剪区域内没有图片内容，未保存</translation>
    </message>
    <message>
        <source>%1: nothing was rendered (out of memory); not saved</source>
        <translation>%1: 没有生成图片（内存不足），未保存</translation>
    </message>
    <message>
        <source>%1: not a .tga, .bmp, .jpg, .jpeg or .gif file, skipped</source>
        <translation>%1: 不是 .tga、.bmp、.jpg、.jpeg 或 .gif 文件，已跳过</translation>
    </message>
    <message>
        <source>the animation is too large</source>
        <translation>动画太大</translation>
    </message>
    <message>
        <source>out of memory while rendering a frame</source>
        <translation>生成一帧时内存不足</translation>
    </message>
    <message>
        <source>out of memory while reducing a frame</source>
        <translation>一帧减色时内存不足</translation>
    </message>
    <message>
        <source>所选文件中没有发现可识别的影片！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>该影片不能被识别！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>所有图片生成完毕！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>缩图尺寸过大，内存不足，无法生成！</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件名没有变动,可能会出现重名!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>有 %1 个文件显示为同一名称，无法区分</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>模板含有控制字符（如换行），不能用于文件名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新名称为空</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新名称“%1”不能用作文件名</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新名称“%1”含有“/”</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新名称含有空字符</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>新名称长 %1 字节，超过文件系统允许的 %2 字节</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法建立文件夹 %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法读取改名记录 %1：%2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法识别的记录行：%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”已不存在，未恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”在改名后已被更换，未恢复</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>“%1”无法恢复为“%2”：%3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1；文件留在临时名称 %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>目标名称已存在</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回收站 %1 无法使用（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>文件所在的文件系统（%1）上没有回收站，也无法建立（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回收站所在的磁盘已满</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>回收站与文件不在同一文件系统上</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>无法放入回收站 %1（%2）</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色深：1位(单色)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色深：4位(16色)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色深：8位(256色)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色深：15位(高彩色)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色深：16位(高彩色)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色深：24位(真彩色)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色深：32位(真彩色)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>色深：未知</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not a JSON document: %1 (at byte %2)</source>
        <translation>不是 JSON 文档：%1（在第 %2 字节）</translation>
    </message>
    <message>
        <source>the settings must be a JSON object</source>
        <translation>设置必须是一个 JSON 对象</translation>
    </message>
    <message>
        <source>unknown key</source>
        <translation>未知的键</translation>
    </message>
    <message>
        <source>should be an object</source>
        <translation>应为一个对象</translation>
    </message>
    <message>
        <source>should be true or false</source>
        <translation>应为 true 或 false</translation>
    </message>
    <message>
        <source>should be a text</source>
        <translation>应为文字</translation>
    </message>
    <message>
        <source>should be a whole number</source>
        <translation>应为整数</translation>
    </message>
    <message>
        <source>should be a number or the text of one</source>
        <translation>应为数字或表示数字的文字</translation>
    </message>
    <message>
        <source>should be a number</source>
        <translation>应为数字</translation>
    </message>
    <message>
        <source>should be from %1 to %2</source>
        <translation>应在 %1 到 %2 之间</translation>
    </message>
    <message>
        <source>should be a number (percent of the picture size)</source>
        <translation>应为数字（图片尺寸的百分比）</translation>
    </message>
    <message>
        <source>should be [red, green, blue]</source>
        <translation>应为 [红, 绿, 蓝]</translation>
    </message>
    <message>
        <source>should be [red, green, blue], each from 0 to 255</source>
        <translation>应为 [红, 绿, 蓝]，每项从 0 到 255</translation>
    </message>
    <message>
        <source>should be one of %1</source>
        <translation>应为以下之一：%1</translation>
    </message>
    <message>
        <source>should be a list of whole numbers</source>
        <translation>应为整数列表</translation>
    </message>
</context>
</TS>
