--  The main procedure of the example: it uses two packages whose
--  elaboration prints a line, so the output shows the elaboration order.

with Ada.Text_IO;
with Greetings;
with Counter;

procedure Hello is
   Total : Integer := 0;
begin
   Ada.Text_IO.Put_Line ("Hello from the main procedure");
   Greetings.Greet ("world");
   for I in 1 .. 3 loop
      Counter.Increment;
   end loop;
   Total := Counter.Value;
   if Total = 13 then
      Ada.Text_IO.Put_Line ("Counter:" & Integer'Image (Total));
   else
      Ada.Text_IO.Put_Line ("unexpected counter value");
   end if;
end Hello;
