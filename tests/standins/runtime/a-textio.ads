--  The part of Ada.Text_IO that the stand-in compiler's subset uses. The
--  routines are implemented in C in the runtime library.

package Ada.Text_IO is
   pragma No_Elaboration_Code_All;

   procedure Put_Line (Item : String);
   procedure Put (Item : String);
   procedure New_Line;

   pragma Import (C, Put_Line, "__ruz_text_io_put_line");
   pragma Import (C, Put, "__ruz_text_io_put");
   pragma Import (C, New_Line, "__ruz_text_io_new_line");
end Ada.Text_IO;
