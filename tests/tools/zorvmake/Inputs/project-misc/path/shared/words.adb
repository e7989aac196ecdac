package body Words is
   function Count return Integer is
   begin
      return 5;
   end Count;
end Words;
