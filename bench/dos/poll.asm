; A yardstick for the window's CPU use: a DOS program that does what a
; 320x200 game does at its busiest, with no waiting at all. It sets the
; 256-colour mode, then loops: looks at the keyboard without waiting, and
; paints one row of the screen in the next colour. Esc ends it.
;   nasm -f bin -o poll.com poll.asm
        org 100h

start:  mov ax, 0013h           ; 320x200, 256 colours
        int 10h
        mov ax, 0A000h
        mov es, ax
        xor di, di              ; the row to paint next
        xor bl, bl              ; its colour

poll:   mov ah, 01h             ; is a key waiting?
        int 16h
        jz paint
        xor ah, ah              ; take it
        int 16h
        cmp al, 27              ; Esc
        je done

paint:  inc bl
        mov al, bl
        mov ah, bl
        mov cx, 160             ; one row, two pixels at a time
        rep stosw
        cmp di, 64000
        jb poll
        xor di, di
        jmp poll

done:   mov ax, 0003h           ; back to text
        int 10h
        mov ax, 4C00h
        int 21h
