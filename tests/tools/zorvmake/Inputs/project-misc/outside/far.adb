package body Far is
   function Six return Integer is
   begin
      return 6;
   end Six;
end Far;
