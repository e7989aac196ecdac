with Ada.Text_IO;
procedure Two is
begin
   Ada.Text_IO.Put_Line ("two");
end Two;
